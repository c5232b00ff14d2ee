/*
 * Runs the rewarded-video adapter against a simulated SDK and clock, from loading through showing
 * to the callbacks, revenue and consent flags that follow. Tests choose how the SDK behaves, start
 * the adapter, advance time and then look at the ad facade, the adapter or the recorded SDK call
 * times. Timing checks usually stop just before and just after the expected moment, so changing a
 * delay in the adapter means recalculating the seconds here.
 */
#include <gtest/gtest.h>

#include "ads/RewardedPlacements.h"
#include "frame/Dispatcher.h"
#include "storage/DataStorage.h"
#include "ApplovinWorld.h"

namespace ads_test {
namespace {

using Zentro::Ads::RewardedVideoApplovin;
using Zentro::Ads::RewardedVideoLoader;
using State = Ads::ImpressionState;

TEST_F(ApplovinWorld, AvailabilityFollowsTheAdaptersLoads) {
    struct Case {
        const char* name;
        // Passed to Behave: 1.0 makes loads succeed and 0.0 makes them fail.
        double fill;
        bool offline;
        double after;  // seconds after start-up
        State state;
    };
    const Case cases[] = {
        {"loading", 1.0, false, 0.5, State::NotReady},
        {"ready", 1.0, false, 1.2, State::Ready},
        {"no fill: the loader retries, so a load is always on its way", 0.0, false, 1.2, State::NotReady},
        {"offline", 1.0, true, 1.2, State::NoConnection},
    };
    // Asked before any adapter has been started, which is a state of its own and differs from
    // NotReady.
    EXPECT_EQ(Ads::GetAvailabilityRewardedState(), State::None);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument is the load time, so with 1.0 a load is still running at 0.5 seconds
        // and finished at 1.2.
        Behave(c.fill, 1.0, 5.0);
        engine::Device::Instance().SetOffline(c.offline);
        StartAdapter();
        RunSeconds(c.after);
        EXPECT_EQ(Ads::GetAvailabilityRewardedState(), c.state);
        EXPECT_EQ(Ads::GetAvailabilityRewardedVideo(), c.state == State::Ready);
        StartOver();
    }
}

TEST_F(ApplovinWorld, FailedLoadsWaitOneTwoFourSecondsAndALoadResetsTheWait) {
    Behave(0.0, 0.0, 5.0);
    StartAdapter();
    // Counted from the first load, the attempts come at 0, 1, 3 and 7 seconds. The next is due at
    // 15, so 7.5 seconds hold exactly four.
    RunSeconds(7.5);
    std::vector<double> loads = CallTimes("LoadRewardedAd");
    ASSERT_EQ(loads.size(), 4u);
    const double waits[] = {1, 2, 4};
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(loads[i + 1] - loads[i], waits[i], 0.1) << "wait " << i;

    // Switched during the 8-second wait, so the fifth load is the first to succeed. The clock then
    // reaches 16.0, just past the 15 at which that load is due.
    Behave(1.0, 0.0, 5.0);
    RunSeconds(8.5);
    ASSERT_EQ(CallTimes("LoadRewardedAd").size(), 5u) << "the fifth load after 8 seconds";
    EXPECT_TRUE(adapter->isAvailable());
    EXPECT_EQ(RewardedVideoLoader::Find(UNIT)->retryTime, 1);

    // The next load after a shown video waits a second again.
    Ads::GetRewardedVideo("default")->Start();
    // Five seconds of video plus the one-second wait come to about 6 seconds, so 6.3 leaves room
    // for one more load only. Without the reset the next wait would be longer and the sixth load
    // would be missing.
    RunSeconds(6.3);
    std::vector<double> after = CallTimes("LoadRewardedAd");
    ASSERT_EQ(after.size(), 6u);
    EXPECT_NEAR(after[5] - CallTimes("RewardedAdHidden").at(0), 1.0, 0.1);
}

TEST_F(ApplovinWorld, OfflineLoadsWaitInTenSecondSteps) {
    engine::Device::Instance().SetOffline(true);
    StartAdapter();
    RunSeconds(15.0);
    EXPECT_TRUE(CallTimes("LoadRewardedAd").empty());
    // Coming back online does not trigger a load by itself. The clock stands at 15.0 here, at 20.8
    // there is still no load, and at 21.2 there is exactly one.
    engine::Device::Instance().SetOffline(false);
    RunSeconds(5.8);
    EXPECT_TRUE(CallTimes("LoadRewardedAd").empty()) << "the loader looks again only every 10 seconds";
    RunSeconds(0.4);
    ASSERT_EQ(CallTimes("LoadRewardedAd").size(), 1u);
    EXPECT_NEAR(CallTimes("LoadRewardedAd")[0], CallTimes("InitializeSdk").at(0) + 21.0, 0.1);
}

TEST_F(ApplovinWorld, AWatchedVideoCompletesReportsItsRevenueAndLoadsTheNext) {
    StartAdapter();
    RunSeconds(1.2);
    std::vector<Zentro::Ads::AdImpressionData> paid;
    auto connection = Ads::onImpressionSuccess().Connect([&](const Zentro::Ads::AdImpressionData& d) { paid.push_back(d); });
    int completed = 0, failed = 0;
    Ads::GetRewardedVideo(Zentro::Ads::RewardedPlacements::ADS_TO_CONTINUE)
        ->OnCompleted([&] { ++completed; })
        .OnFailed([&](bool) { ++failed; })
        .Start();
    // The video ends about 5 seconds in. Stopping at 4.9 shows that revenue arrives while the
    // video is still running, and the 0.2 seconds below carry it past the end to the completion.
    RunSeconds(4.9);
    EXPECT_EQ(completed, 0);
    ASSERT_EQ(paid.size(), 1u) << "revenue is paid when the video is displayed";
    EXPECT_EQ(paid[0].placement.value_or(""), "ads_to_continue");
    EXPECT_EQ(paid[0].adUnit.value_or(""), UNIT);
    EXPECT_GT(paid[0].revenue, 0.0);
    EXPECT_EQ(adapter->lastAdNetwork(), paid[0].network);
    RunSeconds(0.2);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(adapter->isLoading());
    EXPECT_DOUBLE_EQ(adapter->lastRevenue(), paid[0].revenue);
    // The stored copy is a float, so the double has to be narrowed before the two can be compared.
    EXPECT_FLOAT_EQ(Zentro::DataStorage::GetFloat(RewardedVideoApplovin::KEY_LAST_REVENUE, true),
                    static_cast<float>(paid[0].revenue));
    // The handler writes to the local list by reference, so it must be gone before the test
    // returns.
    connection.Disconnect();
}

TEST_F(ApplovinWorld, AVideoClosedEarlyFailsAsClosedAfterTheReportWait) {
    StartAdapter();
    RunSeconds(1.2);
    std::vector<bool> failures;
    int completed = 0;
    Ads::GetRewardedVideo("chest_collect")->OnCompleted([&] { ++completed; }).OnFailed([&](bool c) { failures.push_back(c); }).Start();
    RunSeconds(2.5);
    // Closed at 2.5 seconds, before the reward was earned. The checks at 0.3 and 0.6 seconds after
    // the close bracket the half-second wait.
    ASSERT_TRUE(Sdk().CloseVideo());
    RunSeconds(0.3);
    EXPECT_TRUE(failures.empty()) << "the adapter waits half a second for a late reward report";
    RunSeconds(0.3);
    // One entry holding true: the failure is reported once, and as a close by the player.
    EXPECT_EQ(failures, std::vector<bool>{true});
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "ad_closed")) << "the crash-report trail has the close";
}

TEST_F(ApplovinWorld, AdsShowFailReasonsMatchTheFacadeState) {
    struct Case {
        const char* name;
        double fill;
        bool offline;
        const char* reason;
    };
    const Case cases[] = {{"no fill", 0.0, false, "NotReady"}, {"offline", 1.0, true, "NoConnection"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder collects across cases, so old events would break the count of one below.
        recorder->events.clear();
        AdsManager::Init();
        Behave(c.fill, 1.0, 5.0);
        StartAdapter();
        RunSeconds(1.5);
        // Set only after 1.5 seconds, when the ad with a fill of 1.0 has had time to load. The
        // offline row therefore expects NoConnection to win over a loaded ad.
        engine::Device::Instance().SetOffline(c.offline);
        const char* facadeState = Ads::ImpressionStateName(Ads::GetAvailabilityRewardedState());
        Zentro::Dispatcher::SendSignal("REWARDED_VIDEO?placement=ads_to_continue");
        auto fails = recorder->Named(AdsManager::EVENT_ADS_SHOW_FAIL);
        ASSERT_EQ(fails.size(), 1u);
        EXPECT_EQ(fails[0].data.at("reason").text(), c.reason);
        // Checked against the fixed text and against the facade's own name, so neither can be
        // renamed alone.
        EXPECT_EQ(fails[0].data.at("reason").text(), facadeState);
        StartOver();
    }
}

TEST_F(ApplovinWorld, TheSdksConsentFlagsFollowEveryStateChange) {
    StartAdapter();
    // The two flags are not simply opposites: None clears both. It comes last so that the
    // do-not-sell flag set by Declined has to be taken back.
    const std::tuple<Zentro::GDPR::State, bool, bool> cases[] = {{Zentro::GDPR::State::Accepted, true, false},
                                                                 {Zentro::GDPR::State::Declined, false, true},
                                                                 {Zentro::GDPR::State::None, false, false}};
    for (const auto& [state, consent, doNotSell] : cases) {
        Zentro::GDPR::SetState(state);
        EXPECT_EQ(Sdk().HasUserConsent(), consent) << Zentro::ToString(state);
        EXPECT_EQ(Sdk().IsDoNotSell(), doNotSell) << Zentro::ToString(state);
    }
}

TEST_F(ApplovinWorld, CallbacksForOtherUnitsAreIgnored) {
    StartAdapter();
    Sdk().LoadRewardedAd("ffffffffffffffff");
    // Together 1.1 seconds, enough for the adapter's own load and the foreign one to finish.
    RunSeconds(0.5);
    RunSeconds(0.6);
    EXPECT_TRUE(adapter->isAvailable());
    const double bid = adapter->bid();
    Sdk().ShowRewardedAd("ffffffffffffffff", "default");
    // Longer than a whole video, so the foreign unit's show and hide callbacks have all arrived.
    // An unchanged bid shows that the adapter kept its loaded ad.
    RunSeconds(6.0);
    EXPECT_TRUE(adapter->isAvailable()) << "another unit's show does not touch this one";
    EXPECT_EQ(adapter->bid(), bid);
}

// The same call is made twice: before start-up it only logs an error, and after start-up it
// reaches the debugger.
TEST_F(ApplovinWorld, TheDebuggerNeedsTheSdk) {
    Zentro::Ads::ApplovinHelper::CallDebugger();
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "Applovin SDK is not initialized"));
    StartAdapter();
    Zentro::Ads::ApplovinHelper::CallDebugger();
    EXPECT_TRUE(LogContains(engine::LogLevel::Record, "Mediation debugger: initialized=true"));
}

}  // namespace
}  // namespace ads_test
