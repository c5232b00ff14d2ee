/*
 * Drives the ads manager through the string signals of the dispatcher and watches what comes out:
 * shows on a fake source, success and failure callbacks, the completed signal and analytics
 * events. A show signal carries an optional query with a cooldown and a placement; the cooldown is
 * kept until the video is rewarded and then travels on in the completed signal. Success and
 * failure callbacks serve one request: whichever end comes first clears both lists, so a test that
 * sends another request must register again.
 */
#include <gtest/gtest.h>

#include "frame/Dispatcher.h"
#include "AdsWorld.h"

namespace ads_test {
namespace {

using Zentro::Dispatcher;

class AdsManagerTest : public AdsWorld {
protected:
    // Init has to follow the base SetUp, which resets the manager; the callbacks are added to the
    // clean lists after that.
    void SetUp() override {
        AdsWorld::SetUp();
        AdsManager::Init();
        AdsManager::onAdSuccess() += Zentro::Action<>([this] { ++successes; });
        AdsManager::onAdFailure() += Zentro::Action<>([this] { ++failures; });
        completedHandler = Zentro::Action<const std::string&>([this](const std::string& s) { completed.push_back(s); });
        Dispatcher::Subscribe(AdsManager::SIGNAL_REWARDED_VIDEO_COMPLETED, completedHandler);
    }
    // The handler captures this fixture, so it must leave the dispatcher before the fixture is
    // destroyed. It is kept in a member because unsubscribing needs the same action that was
    // subscribed.
    void TearDown() override {
        Dispatcher::Unsubscribe(AdsManager::SIGNAL_REWARDED_VIDEO_COMPLETED, completedHandler);
        AdsWorld::TearDown();
    }

    // Reduces each show-fail event to a pair of ad type and reason, in the order sent, so a test
    // can compare the whole list and catch a duplicate event as well as a wrong one.
    std::vector<std::pair<std::string, std::string>> ShowFails() const {
        std::vector<std::pair<std::string, std::string>> fails;
        for (const auto& event : recorder->Named(AdsManager::EVENT_ADS_SHOW_FAIL)) {
            fails.emplace_back(event.data.at("adsType").text(), event.data.at("reason").text());
        }
        return fails;
    }

    int successes = 0;
    int failures = 0;
    std::vector<std::string> completed;
    Zentro::Action<const std::string&> completedHandler;
};

TEST_F(AdsManagerTest, ACompletedVideoSendsItsCooldownAndFiresSuccessOnce) {
    auto source = AddSource(true);

    Dispatcher::SendSignal("REWARDED_VIDEO?cooldown=45&placement=strategy");
    ASSERT_EQ(source->shows.size(), 1u);
    EXPECT_EQ(source->shows[0].placement, "strategy");
    source->Reward();
    Dispatcher::SendSignal("ADS_SKIPPED");

    EXPECT_EQ(completed, std::vector<std::string>{"REWARDED_VIDEO_COMPLETED?cooldown=45"});
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);  // cleared together with the success callback
    // The facade's completion reset the clock to 0 first; the signal then set 45.
    EXPECT_EQ(FullscreenAdsTimer::cooldown(), 45);
    EXPECT_EQ(FullscreenAdsTimer::timePassed(), 0);
}

// A signal without a query, or with an empty one after the question mark, sets the cooldown to 0.
// A query that lacks the cooldown key leaves the earlier value, so 30 stays 30 for placement=menu.
// Spaces around the number are ignored and a negative value is taken as it is, so " -3 " gives -3.
TEST_F(AdsManagerTest, TheCooldownFollowsTheQueryOfTheShowSignal) {
    struct Case {
        const char* signal;
        int cooldownBefore;
        int cooldownAfter;
        const char* placement;
    };
    const Case cases[] = {
        {"REWARDED_VIDEO", 30, 0, "default"},
        {"REWARDED_VIDEO?placement=menu", 30, 30, "menu"},
        {"REWARDED_VIDEO?cooldown=12", 30, 12, "default"},
        {"REWARDED_VIDEO?cooldown= -3 &placement=x", 30, -3, "x"},
        {"REWARDED_VIDEO?", 30, 0, "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        // Drops the previous row's source so that the new one is the only candidate. The manager
        // is not reset, because its signal subscriptions from Init are still needed.
        Ads::ResetAll();
        auto source = AddSource(true);
        AdsManager::cooldownRewarded = c.cooldownBefore;

        Dispatcher::SendSignal(c.signal);

        EXPECT_EQ(AdsManager::cooldownRewarded, c.cooldownAfter);
        ASSERT_EQ(source->shows.size(), 1u);
        EXPECT_EQ(source->shows[0].placement, c.placement);
    }
}

TEST_F(AdsManagerTest, AMalformedCooldownIsLoggedByTheBusAndShowsNothing) {
    auto source = AddSource(true);
    AdsManager::cooldownRewarded = 7;

    // Three ways to fail the parse: letters, an empty value, and a number beyond the range of a
    // 32-bit int. In the second signal a valid placement comes first, yet nothing is shown, so the
    // whole query must parse before a show begins.
    for (const char* signal : {"REWARDED_VIDEO?cooldown=abc", "REWARDED_VIDEO?placement=a&cooldown=",
                               "REWARDED_VIDEO?cooldown=99999999999"}) {
        SCOPED_TRACE(signal);
        // Without this, the entry logged for the first signal would satisfy the check for the
        // later ones.
        ClearLog();
        Dispatcher::SendSignal(signal);
        EXPECT_TRUE(LogContains(engine::LogLevel::Exception, "is not an integer"));
    }

    EXPECT_TRUE(source->shows.empty());
    EXPECT_EQ(AdsManager::cooldownRewarded, 7);
    EXPECT_EQ(failures, 0);
}

TEST_F(AdsManagerTest, AnUnavailableVideoReportsTheFacadeStateAndFailsOnce) {
    struct Case {
        const char* name;
        int sources;  // 0: none; else one source, not ready
        bool loading;
        bool online;
        const char* reason;
    };
    const Case cases[] = {
        {"no source", 0, false, true, "None"},
        {"offline", 1, false, false, "NoConnection"},
        {"loading", 1, true, true, "NotReady"},
        {"no fill", 1, false, true, "NoFill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ads::ResetAll();
        recorder->events.clear();
        failures = 0;
        // The failure callback from SetUp is still registered in the first round; without the
        // clear, one failure would be counted twice.
        AdsManager::ClearCallbacks();
        AdsManager::onAdFailure() += Zentro::Action<>([this] { ++failures; });
        if (c.sources > 0) AddSource(false, c.loading);
        bool online = c.online;
        Ads::internetAvailable = [online] { return online; };

        Dispatcher::SendSignal("REWARDED_VIDEO");
        // A skip after the failure must find no callback left, which keeps the count at 1.
        Dispatcher::SendSignal("ADS_SKIPPED");

        EXPECT_EQ(ShowFails(), (std::vector<std::pair<std::string, std::string>>{{"RewardedVideo", c.reason}}));
        EXPECT_EQ(failures, 1);
    }
    EXPECT_EQ(successes, 0);
}

// A viewer's close is reported as Closed whatever the sources look like. For other failures the
// reason is the facade's state when the failure arrives: the fake source became unavailable when
// shown and is not loading, so that state is NoFill.
TEST_F(AdsManagerTest, AFailedShowReportsClosedOrTheStateAtThatMoment) {
    struct Case {
        const char* name;
        bool closed;
        const char* reason;
    };
    const Case cases[] = {{"closed by the viewer", true, "Closed"}, {"display failed", false, "NoFill"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ads::ResetAll();
        recorder->events.clear();
        failures = 0;
        AdsManager::ClearCallbacks();
        AdsManager::onAdFailure() += Zentro::Action<>([this] { ++failures; });
        auto source = AddSource(true);

        Dispatcher::SendSignal("REWARDED_VIDEO");
        source->Fail(c.closed);

        EXPECT_EQ(ShowFails(), (std::vector<std::pair<std::string, std::string>>{{"RewardedVideo", c.reason}}));
        EXPECT_EQ(failures, 1);
        EXPECT_TRUE(completed.empty());
    }
}

// The three kinds end differently. An interstitial runs the failure callbacks and sends a
// show-fail event with reason None, an auctionable request runs the callbacks but sends no event,
// and the banner signals do neither, so the last callback is still registered at the end.
TEST_F(AdsManagerTest, RequestsOfKindsThatDoNotExistFailAtOnce) {
    Dispatcher::SendSignal("INTERSTITIAL");
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(ShowFails(), (std::vector<std::pair<std::string, std::string>>{{"Interstitial", "None"}}));

    // The failure before this used up the registered callback, so a new one is needed for the next
    // request to be counted.
    AdsManager::onAdFailure() += Zentro::Action<>([this] { ++failures; });
    Dispatcher::SendSignal("AUCTIONABLE");
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(ShowFails().size(), 1u);

    AdsManager::onAdFailure() += Zentro::Action<>([this] { ++failures; });
    Dispatcher::SendSignal("BANNER_SHOW");
    Dispatcher::SendSignal("BANNER_HIDE");
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(AdsManager::onAdFailure().size(), 1u);
}

// Copies of one action count as the same callback, and a removal takes off a single registration:
// two added and one removed leave one run.
TEST_F(AdsManagerTest, CallbacksAddedAndRemovedByIdentity) {
    int runs = 0;
    Zentro::Action<> counted([&] { ++runs; });
    AdsManager::onAdSuccess() += counted;
    AdsManager::onAdSuccess() += counted;
    AdsManager::onAdSuccess() -= counted;
    auto source = AddSource(true);

    Dispatcher::SendSignal("REWARDED_VIDEO");
    source->Reward();

    EXPECT_EQ(runs, 1);
    EXPECT_EQ(successes, 1);
}

TEST_F(AdsManagerTest, APreShowHookDecidesWhenTheShowRunsOnlyWhileAVideoIsAvailable) {
    std::vector<AdsManager::ShowAction> held;
    // The hook receives the show as an action and decides when to call it. Holding the action here
    // proves that the source is not touched until it runs.
    AdsManager::beforeFullscreenAds = [&](AdsManager::ShowAction show) { held.push_back(std::move(show)); };

    Dispatcher::SendSignal("REWARDED_VIDEO");  // nothing available: the hook is passed by
    EXPECT_TRUE(held.empty());
    EXPECT_EQ(failures, 1);

    auto source = AddSource(true);
    Dispatcher::SendSignal("REWARDED_VIDEO?placement=hooked");
    ASSERT_EQ(held.size(), 1u);
    EXPECT_TRUE(source->shows.empty());
    held[0]();
    ASSERT_EQ(source->shows.size(), 1u);
    EXPECT_EQ(source->shows[0].placement, "hooked");
}

// The network becomes ad_source, the format becomes ad_unit_name as text, and the revenue is sent
// as a number under value. The platform does not come from the impression data.
TEST_F(AdsManagerTest, PaidImpressionsReachAnalyticsAsAdImpressionEvents) {
    Zentro::Ads::AdImpressionData data;
    data.network = "NetA";
    data.networkPlacement = "np-1";
    data.format = Zentro::Ads::AdImpressionData::AdFormat::rewarded_video;
    data.revenue = 0.0125;
    data.placement = "ads_to_continue";
    data.id = "id-1";

    Ads::OnImpressionSuccess(data);

    auto events = recorder->Named("ad_impression");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].data.at("ad_platform"), AnalyticsValue("ApplovinMax"));
    EXPECT_EQ(events[0].data.at("ad_source"), AnalyticsValue("NetA"));
    EXPECT_EQ(events[0].data.at("ad_network_placement"), AnalyticsValue("np-1"));
    EXPECT_EQ(events[0].data.at("ad_unit_name"), AnalyticsValue("rewarded_video"));
    EXPECT_EQ(events[0].data.at("value"), AnalyticsValue(0.0125));
}

// SetUp has already called Init, so a doubled subscription would show as a second ad_impression
// event.
TEST_F(AdsManagerTest, ASecondInitSubscribesNothingTwice) {
    AdsManager::Init();
    auto source = AddSource(true);

    Dispatcher::SendSignal("REWARDED_VIDEO");
    Ads::OnImpressionSuccess(Zentro::Ads::AdImpressionData{});

    EXPECT_EQ(source->shows.size(), 1u);
    EXPECT_EQ(recorder->Named("ad_impression").size(), 1u);
}

}  // namespace
}  // namespace ads_test
