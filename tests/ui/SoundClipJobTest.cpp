#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "ui/sound/ClipJob.h"

namespace {

music::Score LongScore() {
    music::Score score(60, 8);
    for (int beat = 0; beat < 32; ++beat) score.Add(beat, 4, 48 + beat, 0.2f, music::Voice::Pad);
    return score;
}

TEST(ClipJobTest, TheClipIsTheOneTheMainThreadWouldMake) {
    music::Score score(120, 1);
    score.Add(0, 2, 64, 0.4f, music::Voice::Bell, 0.3f);
    music::ClipJob job("loop", score, 8000, 0.5f);
    const auto made = job.clip().get();
    const auto expected = music::MakeClip("loop", score, 8000, 0.5f);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "loop");
    ASSERT_EQ(made->samples(), expected->samples());
    for (int64_t frame = 0; frame < made->samples(); frame += 13) {
        ASSERT_EQ(made->SampleAt(static_cast<double>(frame), 1), expected->SampleAt(static_cast<double>(frame), 1));
    }
}

// A program that ends while its music is being made must neither hang nor leave a
// reader of the clip waiting forever.
TEST(ClipJobTest, EndingAJobMidwayJoinsItsThreadAndLeavesTheClipAnswered) {
    music::PendingClip clip;
    {
        music::ClipJob job("long", LongScore(), 44100, 0.5f);
        clip = job.clip();
    }
    ASSERT_EQ(clip.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    const auto made = clip.get();  // none when stopped in time, the whole clip otherwise
    if (made) {
        EXPECT_DOUBLE_EQ(made->length(), LongScore().seconds());
    }
}

}  // namespace
