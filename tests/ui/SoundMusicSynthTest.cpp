#include <gtest/gtest.h>

#include <stop_token>
#include <vector>

#include "ui/sound/MusicSynth.h"

namespace {

constexpr int kRate = 8000;

TEST(MusicSynthTest, TheClipHoldsExactlyTheRenderedLoop) {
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

struct Written {
    double beat, beats;
    int midi;
    music::Voice voice;
};

music::Score ScoreOf(const std::vector<Written>& notes, int bars) {
    music::Score score(60, bars);
    for (const Written& n : notes) score.Add(n.beat, n.beats, n.midi, 0.5f, n.voice, 0.25f);
    return score;
}

// Notes that share their sound are rendered once; every note must still sound as it
// would alone. The notes lie four seconds apart, longer than any release, so each
// frame of the mix holds one note at most and must equal that note's solo mix.
TEST(MusicSynthTest, ANoteSoundsTheSameWhetherItsSoundIsSharedOrNot) {
    using music::Voice;
    const std::vector<Written> notes{
        {0, 1, 60, Voice::Pad},   {4, 0.5, 60, Voice::Pad},  // a shorter hold
        {8, 1, 62, Voice::Pad},                              // another pitch
        {12, 1, 60, Voice::Bell},                            // another voice
        {16, 1, 60, Voice::Pad},                             // the first again, after the others
        {20, 0.5, 36, Voice::Kick}, {24, 0.5, 38, Voice::Kick},
    };
    const int bars = 7;
    const std::vector<float> together = music::Mix(ScoreOf(notes, bars), kRate);
    std::vector<float> alone(together.size(), 0.0f);
    for (const Written& note : notes) {
        const std::vector<float> solo = music::Mix(ScoreOf({note}, bars), kRate);
        ASSERT_EQ(solo.size(), together.size());
        for (size_t i = 0; i < solo.size(); ++i) alone[i] += solo[i];
    }
    for (size_t i = 0; i < together.size(); ++i) {
        ASSERT_EQ(together[i], alone[i]) << "sample " << i << " (" << static_cast<double>(i / 2) / kRate << " s)";
    }
}

TEST(MusicSynthTest, ATailPastTheEndSoundsAtTheStart) {
    music::Score early(60, 1);
    early.Add(0, 1, 60, 0.5f, music::Voice::Pad);
    music::Score late(60, 1);
    late.Add(3, 1, 60, 0.5f, music::Voice::Pad);  // 2.4 s of sound from 3 s in a 4 s loop

    const std::vector<float> reference = music::Mix(early, kRate);
    const std::vector<float> wrapped = music::Mix(late, kRate);
    ASSERT_EQ(wrapped.size(), reference.size());
    const size_t frames = reference.size() / 2;
    const size_t shift = 3 * kRate;
    for (size_t frame = 0; frame < frames; ++frame) {
        const size_t moved = (frame + shift) % frames;
        ASSERT_EQ(wrapped[moved * 2], reference[frame * 2]) << "frame " << frame;
        ASSERT_EQ(wrapped[moved * 2 + 1], reference[frame * 2 + 1]) << "frame " << frame;
    }
    EXPECT_NE(wrapped[2], 0.0f) << "the tail reaches the start of the loop";
}

TEST(MusicSynthTest, AStopRequestMakesNoClip) {
    music::Score score(120, 1);
    score.Add(0, 1, 60, 0.5f, music::Voice::Pad);
    std::stop_source stop;
    stop.request_stop();
    EXPECT_TRUE(music::Mix(score, kRate, stop.get_token()).empty());
    EXPECT_EQ(music::MakeClip("loop", score, kRate, 0.5f, stop.get_token()), nullptr);
    EXPECT_NE(music::MakeClip("loop", score, kRate, 0.5f), nullptr) << "without a stop the same score makes its clip";
}

}  // namespace
