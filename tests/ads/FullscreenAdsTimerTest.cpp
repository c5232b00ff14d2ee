/*
 * Checks the clock that spaces out fullscreen ads: the cooldown left, the time since the last ad
 * and the gameplay time added up since then. The clock is restarted in three ways here, by a
 * direct Reset, by the completed signal with its cooldown and by a rewarded video finishing
 * through the facade. Tests move the engine's time forward with RunSeconds and read the clock as
 * whole seconds.
 */
#include <gtest/gtest.h>

#include "frame/Dispatcher.h"
#include "AdsWorld.h"

namespace ads_test {
namespace {

using Zentro::Dispatcher;

class FullscreenAdsTimerTest : public AdsWorld {
protected:
    // The base SetUp resets the manager and the clock, so Init must come after it.
    void SetUp() override {
        AdsWorld::SetUp();
        AdsManager::Init();
    }
};

TEST_F(FullscreenAdsTimerTest, TheCompletedSignalStartsACooldownThatRunsDownInRealTime) {
    // Moves time on first, so that the zero elapsed time below must come from the signal and not
    // from a fresh clock.
    RunSeconds(3);
    Dispatcher::SendSignal("REWARDED_VIDEO_COMPLETED?cooldown=45");
    EXPECT_EQ(FullscreenAdsTimer::cooldown(), 45);
    EXPECT_EQ(FullscreenAdsTimer::timePassed(), 0);
    // Gameplay time starts below zero by the length of the cooldown.
    EXPECT_EQ(FullscreenAdsTimer::timeGameplayPassed(), -45.0f);

    engine::Time::SetTimeScale(0);  // the clock is real time, not game time
    // Both readings drop the fraction: 45 - 10.5 = 34.5 reads as 34, and 10.5 reads as 10.
    RunSeconds(10.5);
    EXPECT_EQ(FullscreenAdsTimer::cooldown(), 34);
    EXPECT_EQ(FullscreenAdsTimer::timePassed(), 10);

    // In total 70.5 seconds have passed, more than the 45 of the cooldown, so what is left stops
    // at 0 instead of going negative.
    RunSeconds(60);
    EXPECT_EQ(FullscreenAdsTimer::cooldown(), 0);
    EXPECT_EQ(FullscreenAdsTimer::timePassed(), 70);
    engine::Time::SetTimeScale(1);
}

// The clock changes only when the signal has exactly one question mark and its query exactly one
// equals sign. A well-formed query with another key still restarts the clock, but with no
// cooldown.
TEST_F(FullscreenAdsTimerTest, SignalsOfAnotherShapeLeaveTheClockOrResetItToZero) {
    struct Case {
        const char* signal;
        int cooldown;
    };
    const Case cases[] = {
        {"REWARDED_VIDEO_COMPLETED", 100},
        {"REWARDED_VIDEO_COMPLETED?cooldown", 100},
        {"REWARDED_VIDEO_COMPLETED?cooldown=5?again", 100},
        {"REWARDED_VIDEO_COMPLETED?cooldown=5=6", 100},
        {"REWARDED_VIDEO_COMPLETED?other=9", 0},
        {"REWARDED_VIDEO_COMPLETED?cooldown=8", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        // Starting from 100 tells an ignored signal, which leaves 100, from one that resets the
        // clock to 0.
        FullscreenAdsTimer::Reset(100);
        Dispatcher::SendSignal(c.signal);
        EXPECT_EQ(FullscreenAdsTimer::cooldown(), c.cooldown);
    }
}

TEST_F(FullscreenAdsTimerTest, ANonNumberCooldownIsLoggedByTheBusAndChangesNothing) {
    FullscreenAdsTimer::Reset(100);
    // The 2.5 seconds make an unwanted restart visible: an untouched clock reads 97 left (97.5 cut
    // down) and 2 passed, while a restarted one would show 0 passed.
    RunSeconds(2.5);
    for (const char* signal : {"REWARDED_VIDEO_COMPLETED?cooldown=", "REWARDED_VIDEO_COMPLETED?cooldown=4x"}) {
        SCOPED_TRACE(signal);
        ClearLog();
        Dispatcher::SendSignal(signal);
        EXPECT_TRUE(LogContains(engine::LogLevel::Exception, "Dispatcher: a handler of"));
        EXPECT_TRUE(LogContains(engine::LogLevel::Exception, "is not an integer"));
    }
    EXPECT_EQ(FullscreenAdsTimer::cooldown(), 97);
    EXPECT_EQ(FullscreenAdsTimer::timePassed(), 2);
}

TEST_F(FullscreenAdsTimerTest, AnyCompletedRewardedVideoRestartsTheClockWithoutCooldown) {
    auto source = AddSource(true);
    FullscreenAdsTimer::Reset(30);
    RunSeconds(5);

    // Goes straight to the facade without a manager signal, so the restart depends on the
    // completed video alone.
    Ads::GetRewardedVideo("chest_collect")->Start();
    source->Reward();

    EXPECT_EQ(FullscreenAdsTimer::cooldown(), 0);
    EXPECT_EQ(FullscreenAdsTimer::timePassed(), 0);
    EXPECT_EQ(FullscreenAdsTimer::timeGameplayPassed(), 0.0f);
}

// The clock starts when it is first read, so the 4 seconds run before that do not count and the
// last-ad time equals the current time.
TEST_F(FullscreenAdsTimerTest, GameplayTimeAddsUpFromTheFirstUse) {
    RunSeconds(4);
    EXPECT_EQ(FullscreenAdsTimer::timeGameplayPassed(), 0.0f);
    EXPECT_DOUBLE_EQ(FullscreenAdsTimer::timeFullscreenAdsLast(), engine::Time::realtimeSinceStartup());

    FullscreenAdsTimer::AddGameplayTime(1.5f);
    FullscreenAdsTimer::AddGameplayTime(2.0f);
    EXPECT_FLOAT_EQ(FullscreenAdsTimer::timeGameplayPassed(), 3.5f);

    FullscreenAdsTimer::Reset();
    EXPECT_EQ(FullscreenAdsTimer::timeGameplayPassed(), 0.0f);
}

TEST_F(FullscreenAdsTimerTest, AHugeCooldownReadsAsTheLargestWholeNumber) {
    FullscreenAdsTimer::Reset(std::numeric_limits<int>::max());
    RunSeconds(1);
    // One second on, the exact remainder is 2147483646. The margin of 3 accepts that as well as
    // the int maximum, while an overflow to a negative number would fail.
    EXPECT_GT(FullscreenAdsTimer::cooldown(), std::numeric_limits<int>::max() - 3);
}

}  // namespace
}  // namespace ads_test
