#include <gtest/gtest.h>

#include "ui/sound/MusicSynth.h"

namespace {

TEST(MusicSynthTest, TheClipHoldsExactlyTheRenderedLoop) {
    constexpr int kRate = 8000;
    music::Score score(120, 1);
    score.Add(0, 1, 60, 0.5f, music::Voice::Pad, -0.5f);
    score.Add(2, 1, 67, 0.4f, music::Voice::Bell, 0.5f);
    score.Add(3.5, 1, 36, 0.6f, music::Voice::Kick);  // its tail wraps round to the start

    const std::vector<float> rendered = music::Render(score, kRate, 0.5f);
    const auto clip = music::MakeClip("loop", score, kRate, 0.5f);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "loop");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), kRate);
    ASSERT_EQ(clip->samples(), static_cast<int64_t>(rendered.size() / 2));
    EXPECT_DOUBLE_EQ(clip->length(), score.seconds());
    for (int64_t frame = 0; frame < clip->samples(); ++frame) {
        for (int channel = 0; channel < 2; ++channel) {
            ASSERT_EQ(clip->SampleAt(static_cast<double>(frame), channel),
                      rendered[static_cast<size_t>(frame * 2 + channel)])
                << "frame " << frame << ", channel " << channel;
        }
    }
}

}  // namespace
