/*
 * Drives the background music player through simulated frames and checks which clip plays, how
 * loud, and when it changes. Short generated tones stand for the two loops, so the end of a clip
 * falls within a second or two of engine time. Tests pass the clips in ready, or hold them back
 * behind promises to see how the player behaves while a loop is pending. The player's mode and
 * switch are static and the switch is also stored, so the fixture resets both before each test.
 * The last test measures the real loops without an engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <memory>

#include "engine/AudioClip.h"
#include "engine/AudioSystem.h"
#include "engine/EngineSystem.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/SceneManager.h"
#include "engine/StoredSettings.h"
#include "storage/DataStorage.h"
#include "support/TestWorld.h"
#include "tween/TweenSystem.h"
#include "ui/sound/BackgroundSound.h"
#include "ui/sound/MusicLoops.h"

namespace {

// Without a device the audio system moves its sources on by the frame time, as the
// game's frame loop has it do in a headless run.
class AudioAdvance final : public engine::EngineSystem {
public:
    explicit AudioAdvance(engine::AudioSystem& system) : system_(system) {}
    // Uses the unscaled frame time, so the time scale does not change how fast clips play.
    void OnTweens(float, float unscaledDeltaTime) override { system_.Update(unscaledDeltaTime); }

private:
    engine::AudioSystem& system_;
};

std::shared_ptr<const engine::AudioClip> Tone(const char* name, double seconds) {
    return engine::AudioClip::Generate(name, seconds, 1, 8000, [](int64_t frame, int) {
        return 0.2f * static_cast<float>(std::sin(frame * 0.1));
    });
}

class BackgroundSoundTest : public TestWorld {
protected:
    // The stored switch and the static flags outlive a single player, so both go back to a known
    // start: nothing stored, menu mode, music on.
    void OpenStores() override {
        engine::StoredSettings::Instance().Open(dataDir());
        engine::StoredSettings::Instance().DeleteAll();
        Zentro::DataStorage::ResetRunState();
        engine().AddSystem(tweens_);
        engine().AddSystem(advance_);
        engine().AddSystem(sharedAdvance_);
        BackgroundSound::isGameplay = false;
        BackgroundSound::isOn = true;
    }
    void CloseStores() override {
        engine::StoredSettings::Instance().DeleteAll();
        engine::StoredSettings::Instance().Close();
        Zentro::DataStorage::ResetRunState();
    }

    BackgroundSound* Create() {
        auto* object = engine::GameObject::Create("BackgroundSound");
        sound_ = object->AddComponent<BackgroundSound>(menu, gameplay, &audio_);
        return sound_;
    }
    // With loops that arrive when the test fulfils their promises.
    BackgroundSound* CreateWaiting() {
        // A promise hands out its future only once and a second get_future throws, so this can be
        // called once per test.
        auto* object = engine::GameObject::Create("BackgroundSound");
        sound_ = object->AddComponent<BackgroundSound>(menuMade.get_future().share(),
                                                       gameplayMade.get_future().share(), &audio_);
        return sound_;
    }
    BackgroundSound* sound() { return sound_; }
    engine::AudioSource& source() { return *sound_->soundSource; }
    // Compares clip pointers, not contents, so the source must hold the very clip the test handed
    // in.
    bool Plays(const std::shared_ptr<const engine::AudioClip>& clip) {
        return source().isPlaying() && source().clip() == clip;
    }

    const std::shared_ptr<const engine::AudioClip> menu = Tone("menu", 1.0);
    const std::shared_ptr<const engine::AudioClip> gameplay = Tone("gameplay", 2.0);
    std::promise<std::shared_ptr<const engine::AudioClip>> menuMade;
    std::promise<std::shared_ptr<const engine::AudioClip>> gameplayMade;

private:
    // Declared before `advance_`, which keeps a reference to it, so it is built first and
    // destroyed last. The shared audio system has its own driver for the player that the scene
    // test creates without passing `audio_`.
    engine::AudioSystem audio_;
    tween::TweenSystem tweens_;
    AudioAdvance advance_{audio_};
    AudioAdvance sharedAdvance_{engine::AudioSystem::Instance()};
    BackgroundSound* sound_ = nullptr;
};

TEST_F(BackgroundSoundTest, StartsWithTheMenuLoopAtFullVolume) {
    Create();
    EXPECT_EQ(BackgroundSound::instance, sound());
    Tick();
    EXPECT_TRUE(Plays(menu));
    EXPECT_FLOAT_EQ(source().volume(), 1.0f);
}

TEST_F(BackgroundSoundTest, StoredSwitchDecidesWhetherMusicStarts) {
    struct Case {
        bool stored;
        int value;
        bool plays;
    };
    // With nothing stored the music is on. Of the stored values tried, 1 turns it on while 0 and 7
    // turn it off, so a nonzero value is not enough.
    for (const Case& c : {Case{false, 0, true}, Case{true, 1, true}, Case{true, 0, false}, Case{true, 7, false}}) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << " value " << c.value);
        // Removes the value left by the previous round; otherwise the cases would depend on their
        // order.
        Zentro::DataStorage::DeleteKey(BackgroundSound::SOUND_ON);
        if (c.stored) Zentro::DataStorage::SetInt(BackgroundSound::SOUND_ON, c.value, true);
        BackgroundSound* sound = Create();
        RunFrames(2);
        EXPECT_EQ(BackgroundSound::IsOn(), c.plays);
        EXPECT_EQ(source().isPlaying(), c.plays);
        engine::Destroy(sound->gameObject());
        Tick();
    }
}

TEST_F(BackgroundSoundTest, TurningOffStopsAtOnceAndOnStartsTheClipOfTheMode) {
    Create();
    Tick();
    BackgroundSound::SetGameplayMode(true);
    BackgroundSound::SetIsOn(false);
    EXPECT_FALSE(source().isPlaying());
    // The last argument is the opposite of the expected value, so a fallback could not pass for
    // the stored switch. The check after switching on does the same the other way round.
    EXPECT_EQ(Zentro::DataStorage::GetInt(BackgroundSound::SOUND_ON, true, 1), 0);
    RunFrames(3);
    EXPECT_FALSE(source().isPlaying()) << "a switched-off player stays silent";

    BackgroundSound::SetIsOn(true);
    // No frame runs in between: switching on starts the clip itself, and picks the one for the
    // mode set while the menu clip was still playing.
    EXPECT_TRUE(Plays(gameplay));
    EXPECT_EQ(Zentro::DataStorage::GetInt(BackgroundSound::SOUND_ON, true, 0), 1);
}

TEST_F(BackgroundSoundTest, GameplayModeWaitsForTheMenuClipToEnd) {
    Create();
    Tick();
    BackgroundSound::SetGameplayMode(true);
    RunSeconds(0.5);
    EXPECT_TRUE(Plays(menu)) << "switching to gameplay does not interrupt the playing clip";
    EXPECT_FLOAT_EQ(source().volume(), 1.0f);
    // 0.5 s and 0.6 s make 1.1 s, just past the end of the 1.0 s menu clip. The next 2.1 s exceed
    // the 2.0 s gameplay clip, so it can only still be playing if it was started again.
    RunSeconds(0.6);
    EXPECT_TRUE(Plays(gameplay));
    RunSeconds(2.1);
    EXPECT_TRUE(Plays(gameplay)) << "the gameplay loop starts over while gameplay lasts";
}

TEST_F(BackgroundSoundTest, BackToTheMenuFadesOutOverHalfASecond) {
    // Set before the player exists, so it begins with the gameplay loop and no change of mode is
    // involved.
    BackgroundSound::isGameplay = true;
    Create();
    Tick();
    ASSERT_TRUE(Plays(gameplay));
    BackgroundSound::SetGameplayMode(false);
    // The checks fall at 0.25 s, 0.45 s and 0.55 s: halfway down, just before the end, and just
    // after it. The gameplay clip lasts 2.0 s, so its own end cannot be what brings the menu loop
    // in.
    RunSeconds(0.25);
    EXPECT_TRUE(Plays(gameplay));
    EXPECT_GT(source().volume(), 0.0f);
    EXPECT_LT(source().volume(), 1.0f);
    RunSeconds(0.2);
    EXPECT_TRUE(Plays(gameplay)) << "the fade is not over before 0.5 s";
    RunSeconds(0.1);
    EXPECT_TRUE(Plays(menu));
    EXPECT_FLOAT_EQ(source().volume(), 1.0f);
}

TEST_F(BackgroundSoundTest, ANewModeDuringTheFadeJumpsToItsEnd) {
    BackgroundSound::isGameplay = true;
    Create();
    Tick();
    BackgroundSound::SetGameplayMode(false);
    RunSeconds(0.2);
    // Comes 0.2 s into the fade. The call finishes the fade on the spot, which stops the source
    // and restores full volume; the loop for the new mode starts with the next frame.
    BackgroundSound::SetGameplayMode(true);
    EXPECT_FALSE(sound()->isFading());
    EXPECT_FALSE(source().isPlaying()) << "the fade's end stops the source";
    EXPECT_FLOAT_EQ(source().volume(), 1.0f);
    Tick();
    EXPECT_TRUE(Plays(gameplay));
}

TEST_F(BackgroundSoundTest, MenuToMenuAndGameplayToGameplayNeverFade) {
    Create();
    Tick();
    BackgroundSound::SetGameplayMode(false);
    EXPECT_FALSE(sound()->isFading());
    // Going from menu to gameplay does not fade either, and repeating the mode changes nothing. No
    // frame has run since, so the menu clip is still the one playing.
    BackgroundSound::SetGameplayMode(true);
    BackgroundSound::SetGameplayMode(true);
    EXPECT_FALSE(sound()->isFading());
    EXPECT_TRUE(Plays(menu));
}

TEST_F(BackgroundSoundTest, SwitchWithoutAPlayerIsStillStored) {
    // Both static setters must work with no player in the scene. The player created afterwards
    // takes over the stored switch and stays silent.
    BackgroundSound::SetIsOn(false);
    EXPECT_FALSE(BackgroundSound::IsOn());
    EXPECT_EQ(Zentro::DataStorage::GetInt(BackgroundSound::SOUND_ON, true, 1), 0);
    BackgroundSound::SetGameplayMode(true);
    EXPECT_TRUE(BackgroundSound::isGameplay);
    Create();
    RunFrames(2);
    EXPECT_FALSE(source().isPlaying());
}

TEST_F(BackgroundSoundTest, TheSceneMusicIsMadeOnceAndPlaysOnAcrossSceneLoads) {
    // Loading the scene runs this again, so the second load asks for another player while the
    // first one exists.
    engine::SceneManager::Register(1, [] { CreateBackgroundSound(); });
    engine::SceneManager::LoadScene(1);
    Tick();
    engine::Handle<BackgroundSound> first(BackgroundSound::instance);
    ASSERT_NE(first.get(), nullptr);
    // The loops are made off the main thread; once they exist the next frame picks them up.
    MusicLoops::Menu();
    MusicLoops::Gameplay();
    Tick();
    // Pointer equality also shows that MusicLoops hands out the same clip on repeated calls
    // instead of making a new one.
    EXPECT_EQ(first->menuLoop, MusicLoops::Menu());
    EXPECT_EQ(first->gameplayLoop, MusicLoops::Gameplay());
    ASSERT_TRUE(first->soundSource->isPlaying());
    double playedBefore = first->soundSource->time();

    engine::SceneManager::LoadScene(1);
    RunFrames(2);
    ASSERT_EQ(BackgroundSound::instance, first.get()) << "a reload keeps the one player";
    // A restart would put the position back near zero. The loops last more than 10 s, so two
    // frames cannot wrap it round either.
    EXPECT_GT(first->soundSource->time(), playedBefore) << "the music goes on instead of starting over";
}

TEST_F(BackgroundSoundTest, ALoopStillBeingMadeStartsOnTheFirstFrameAfterItArrives) {
    CreateWaiting();
    RunFrames(3);
    EXPECT_FALSE(source().isPlaying());
    // Switching on normally starts a clip at once; with the loop still pending it must neither
    // play nor log the missing clip.
    BackgroundSound::SetIsOn(true);
    EXPECT_FALSE(source().isPlaying()) << "switching on has nothing to play yet";
    EXPECT_FALSE(LogContains(engine::LogLevel::Warning, "without a clip")) << "waiting for a loop is not a fault";

    menuMade.set_value(menu);
    Tick();
    EXPECT_TRUE(Plays(menu));
    EXPECT_FLOAT_EQ(source().volume(), 1.0f);
}

TEST_F(BackgroundSoundTest, TheModeWhoseLoopIsMissingStaysSilentAndTheOtherIsNotPlayedInstead) {
    CreateWaiting();
    menuMade.set_value(menu);
    Tick();
    ASSERT_TRUE(Plays(menu));
    BackgroundSound::SetGameplayMode(true);
    // Longer than the 1.0 s menu clip. The player must not repeat the menu loop to fill the gap
    // once gameplay has been chosen.
    RunSeconds(1.5);
    EXPECT_FALSE(source().isPlaying()) << "the menu clip ended and the gameplay loop is not there yet";

    gameplayMade.set_value(gameplay);
    Tick();
    EXPECT_TRUE(Plays(gameplay));
}

TEST_F(BackgroundSoundTest, BackToTheMenuFadesOutEvenBeforeTheMenuLoopExists) {
    BackgroundSound::isGameplay = true;
    CreateWaiting();
    gameplayMade.set_value(gameplay);
    Tick();
    ASSERT_TRUE(Plays(gameplay));
    BackgroundSound::SetGameplayMode(false);
    RunSeconds(0.25);
    EXPECT_LT(source().volume(), 1.0f);
    // Together 0.6 s, past the 0.5 s fade. Its end stops the source and restores the volume even
    // with no menu loop to start, so the loop that arrives later is heard at full volume.
    RunSeconds(0.35);
    EXPECT_FALSE(source().isPlaying());
    EXPECT_FLOAT_EQ(source().volume(), 1.0f);

    menuMade.set_value(menu);
    Tick();
    EXPECT_TRUE(Plays(menu));
}

TEST_F(BackgroundSoundTest, ALoopThatCouldNotBeMadeIsReportedOnceAndLeavesItsModeSilent) {
    CreateWaiting();
    // A null clip means the making failed, unlike a promise still open, which is waited for
    // quietly. Three frames see the same failure, but only one report may be logged.
    menuMade.set_value(nullptr);
    RunFrames(3);
    EXPECT_FALSE(source().isPlaying());
    int reports = 0;
    for (const auto& line : logLines()) reports += line.text.find("menu loop could not be made") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST(MusicLoopsTest, LoopsAreAudibleStereoAndNeverClip) {
    for (const auto& clip : {MusicLoops::Menu(), MusicLoops::Gameplay()}) {
        ASSERT_NE(clip, nullptr);
        SCOPED_TRACE(clip->name());
        EXPECT_EQ(clip->channels(), 2);
        EXPECT_GT(clip->length(), 10.0);
        double sumSquares = 0;
        float peak = 0;
        // Samples one frame in seven to keep the test short; the divisor below counts the same
        // share of frames, times two channels.
        for (int64_t frame = 0; frame < clip->samples(); frame += 7) {
            for (int channel = 0; channel < 2; ++channel) {
                float s = clip->SampleAt(static_cast<double>(frame), channel);
                peak = std::max(peak, std::fabs(s));
                sumSquares += s * s;
            }
        }
        double rms = std::sqrt(sumSquares / (2.0 * static_cast<double>(clip->samples() / 7)));
        // The peak limit leaves room below full scale at 1.0, and the lower bound on the mean
        // level rules out a clip that is nearly silent.
        EXPECT_LE(peak, 0.6f);
        EXPECT_GT(rms, 0.05);
        EXPECT_LT(std::fabs(clip->SampleAt(0, 0)), 0.01f) << "the loop starts from silence, so a restart never clicks";
    }
    EXPECT_NE(MusicLoops::Menu()->length(), MusicLoops::Gameplay()->length());
}

}  // namespace
