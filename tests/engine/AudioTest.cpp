/*
 * Exercises clips, sources and the mixer with small generated sounds whose output can be worked
 * out by hand. An AudioSource registers with the AudioSystem it is built on. Without a device,
 * either Update() or a direct Mix() call moves playback forward; with an open device its callback
 * does so and Update() leaves positions alone. Tests that provoke a refusal switch the log echo
 * off just around it and on again, because that setting is shared by the process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/AudioSystem.h"
#include "engine/Log.h"

namespace engine {
namespace {

// Makes a clip with the same value in every frame and channel. At the default rate of 100, one
// second is 100 frames.
std::shared_ptr<const AudioClip> Constant(float value, double seconds, int rate = 100, int channels = 1) {
    return AudioClip::Generate("constant", seconds, channels, rate, [value](int64_t, int) { return value; });
}

// Output is interleaved stereo, hence two floats per frame. The 99 filler lies outside the mixer's
// range of -1 to 1, so a sample that Mix() failed to write would stand out.
std::vector<float> MixFrames(AudioSystem& system, int frames, int rate) {
    std::vector<float> out(static_cast<size_t>(frames) * 2, 99.0f);
    system.Mix(out.data(), frames, rate);
    return out;
}

class AudioTest : public ::testing::Test {
protected:
    AudioSystem system;  // never opens a device: the null device
};

// Half a second at rate 8 gives four frames. Channel 0 holds 0, 0.25, 0.5 and 0.75, while channel
// 1 asks for -3 and is clamped.
TEST(AudioClipTest, FactoriesCheckTheirInput) {
    auto ramp = AudioClip::Generate("ramp", 0.5, 2, 8, [](int64_t frame, int channel) {
        return channel == 0 ? static_cast<float>(frame) / 4.0f : -3.0f;
    });
    ASSERT_TRUE(ramp);
    EXPECT_EQ(ramp->samples(), 4);
    EXPECT_EQ(ramp->channels(), 2);
    EXPECT_DOUBLE_EQ(ramp->length(), 0.5);
    EXPECT_FLOAT_EQ(ramp->SampleAt(1.0, 0), 0.25f);
    // A fractional position interpolates between neighbours: halfway from 0.25 to 0.5 is 0.375.
    EXPECT_FLOAT_EQ(ramp->SampleAt(1.5, 0), 0.375f);
    EXPECT_FLOAT_EQ(ramp->SampleAt(2.0, 1), -1.0f) << "samples are clamped to [-1, 1]";
    EXPECT_FLOAT_EQ(ramp->SampleAt(4.0, 0), 0.0f) << "past the end is silence";

    auto mono = AudioClip::Create("mono", {0.5f, -0.5f}, 1, 44100);
    ASSERT_TRUE(mono);
    EXPECT_FLOAT_EQ(mono->SampleAt(1.0, 1), -0.5f) << "a mono clip feeds both channels";

    Log::SetEcho(false);
    // Three samples cannot be split evenly over two channels. The following calls are refused for
    // an unsupported channel count, a zero rate and a negative length.
    EXPECT_FALSE(AudioClip::Create("odd", {0.1f, 0.2f, 0.3f}, 2, 44100));
    EXPECT_FALSE(AudioClip::Create("channels", {0.1f}, 3, 44100));
    EXPECT_FALSE(AudioClip::Create("rate", {0.1f}, 1, 0));
    EXPECT_FALSE(AudioClip::Generate("negative", -1.0, 1, 100, [](int64_t, int) { return 0.0f; }));
    Log::SetEcho(true);
}

// The updates add up to 1.1 seconds, past the one-second clip. The source then leaves the playing
// set and its time returns to 0 instead of resting at the end.
TEST_F(AudioTest, ANonLoopingSourceStopsAfterItsClipOnTheNullDevice) {
    AudioSource source(system);
    source.SetClip(Constant(0.5f, 1.0));
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    system.Update(0.6f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.6, 1e-6);
    system.Update(0.5f);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0);
    EXPECT_EQ(system.PlayingCount(), 0u);
}

// Five steps of 0.7 make 3.5 seconds, which is three full loops and 0.5 into the fourth. The
// tolerance is wider here because float steps add up their rounding errors.
TEST_F(AudioTest, ALoopingSourceWrapsAndKeepsPlaying) {
    AudioSource source(system);
    source.SetClip(Constant(0.5f, 1.0));
    source.SetLoop(true);
    source.Play();
    for (int i = 0; i < 5; ++i) system.Update(0.7f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.5, 1e-5);
}

// Pause() keeps the position, so the five-second update does not count and UnPause() resumes at
// 0.3. Play() rewinds to 0 even on a source that is already playing.
TEST_F(AudioTest, StopPauseAndPlayFromTheStart) {
    AudioSource source(system);
    source.SetClip(Constant(0.5f, 1.0));
    source.Play();
    system.Update(0.3f);
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(source.isPaused());
    system.Update(5.0f);
    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.3, 1e-6);
    source.Play();
    EXPECT_EQ(source.time(), 0.0);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    source.UnPause();
    EXPECT_FALSE(source.isPlaying()) << "UnPause does not restart a stopped source";

    // Without a clip there is nothing to play, so Play() must leave the source stopped.
    source.SetClip(nullptr);
    Log::SetEcho(false);
    source.Play();
    Log::SetEcho(true);
    EXPECT_FALSE(source.isPlaying());
}

// The first clip is 0.4 on the left channel and 0 on the right. The second adds 0.2 times its
// volume 0.5, so 0.1 to both, giving 0.5 and 0.1.
TEST_F(AudioTest, MixSumsPlayingSourcesTimesTheirVolumes) {
    AudioSource left(system), both(system), silent(system);
    left.SetClip(AudioClip::Create("left", {0.4f, 0.0f, 0.4f, 0.0f}, 2, 100));
    both.SetClip(Constant(0.2f, 1.0));
    both.SetVolume(0.5f);
    silent.SetClip(Constant(0.9f, 1.0));  // never played
    left.Play();
    both.Play();
    auto out = MixFrames(system, 2, 100);
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_FLOAT_EQ(out[2 * frame], 0.4f + 0.1f);
        EXPECT_FLOAT_EQ(out[2 * frame + 1], 0.1f);
    }
    EXPECT_FALSE(left.isPlaying()) << "mixing past a clip's end stops it";
    EXPECT_TRUE(both.isPlaying());

    system.SetMasterVolume(0.5f);
    // The first source has ended by now, so only 0.1 remains and the master volume of 0.5 halves
    // it to 0.05.
    out = MixFrames(system, 1, 100);
    EXPECT_FLOAT_EQ(out[0], 0.05f);
}

// The two sources add up to 1.6, which is limited to 1 after summing. They last two frames, so the
// other two frames, four floats, must be written as zeros.
TEST_F(AudioTest, MixClipsTheSumAndSilenceFillsTheRest) {
    AudioSource a(system), b(system);
    a.SetClip(Constant(0.8f, 0.02));  // two frames at 100 Hz
    b.SetClip(Constant(0.8f, 0.02));
    a.Play();
    b.Play();
    auto out = MixFrames(system, 4, 100);
    EXPECT_EQ(out, (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
}

// A rate of 50 played at 100 advances half a clip frame per output frame, so positions 0, 0.5, 1,
// 1.5 and 2 are read and the odd outputs are interpolated.
TEST_F(AudioTest, MixResamplesToTheOutputRate) {
    AudioSource source(system);
    source.SetClip(AudioClip::Create("ramp", {0.0f, 0.5f, 1.0f}, 1, 50));
    source.Play();
    auto out = MixFrames(system, 5, 100);  // twice the clip's rate: halfway points appear
    const float expected[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (int frame = 0; frame < 5; ++frame) EXPECT_FLOAT_EQ(out[2 * frame], expected[frame]) << frame;
}

// NaN has its own case because it fails ordinary range comparisons and would otherwise spread
// through the mix; it must end up as 0.
TEST_F(AudioTest, VolumesAreClamped) {
    AudioSource source(system);
    const float cases[][2] = {{-1.0f, 0.0f}, {0.25f, 0.25f}, {3.0f, 1.0f}, {NAN, 0.0f}};
    for (const auto& c : cases) {
        source.SetVolume(c[0]);
        EXPECT_EQ(source.volume(), c[1]) << c[0];
        system.SetMasterVolume(c[0]);
        EXPECT_EQ(system.masterVolume(), c[1]) << c[0];
    }
}

TEST_F(AudioTest, HeadlessOpensNoDeviceAndUpdateStillAdvances) {
    Log::SetEcho(false);
    EXPECT_FALSE(system.OpenDevice(true));
    Log::SetEcho(true);
    EXPECT_FALSE(system.HasDevice());
    AudioSource source(system);
    source.SetClip(Constant(0.5f, 0.1));
    source.Play();
    system.Update(0.2f);
    EXPECT_FALSE(source.isPlaying());
}

// The inner block ends the source's life while it is still playing. It has to leave the system by
// then, or the next Mix() would reach a dead object.
TEST_F(AudioTest, ADestroyedSourceLeavesTheMix) {
    {
        AudioSource source(system);
        source.SetClip(Constant(0.5f, 1.0));
        source.Play();
        EXPECT_EQ(system.PlayingCount(), 1u);
    }
    EXPECT_EQ(system.PlayingCount(), 0u);
    EXPECT_EQ(MixFrames(system, 1, 100), (std::vector<float>{0.0f, 0.0f}));
}

TEST_F(AudioTest, WithADeviceTheCallbackNotUpdateMovesSources) {
    // SDL's dummy driver opens a real device whose thread pulls the mix in real time.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Log::SetEcho(false);
    bool opened = system.OpenDevice(false);
    Log::SetEcho(true);
    unsetenv("SDL_AUDIODRIVER");
    // A machine without a usable SDL audio driver skips the test instead of failing it.
    if (!opened) GTEST_SKIP() << "no SDL audio driver available";
    EXPECT_TRUE(system.HasDevice());
    AudioSource source(system);
    source.SetClip(Constant(0.5f, 1000.0));
    source.Play();
    // The clip lasts 1000 seconds, so a jump of 500 would show clearly. The limit of 100 leaves
    // ample room for the little real time the callback may have played.
    system.Update(500.0f);
    EXPECT_LT(source.time(), 100.0);
    system.CloseDevice();
    EXPECT_FALSE(system.HasDevice());
    // With the device closed, Update() drives playback again, and the position stays short of the
    // clip's end, where it would go back to 0.
    system.Update(500.0f);
    EXPECT_GE(source.time(), 500.0);
}

}  // namespace
}  // namespace engine
