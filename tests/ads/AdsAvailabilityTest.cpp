/*
 * Checks how the ad facade sums up its list of rewarded sources as one impression state and one
 * yes/no availability. The parameterised test adds fake sources in list order, swaps in a
 * connectivity function and reads both answers. The fixed tests below it cover the state names,
 * the list order, a connectivity function that throws and an impression started with no source at
 * all. All of them act on static facade state, which the fixture resets around each test.
 */
#include <gtest/gtest.h>

#include "AdsWorld.h"

namespace ads_test {
namespace {

using State = Ads::ImpressionState;

struct SourceSetup {
    bool available;
    bool loading;
};

// The name becomes the suffix of the generated test, so it must be unique and hold only letters
// and digits.
struct AvailabilityCase {
    const char* name;
    std::vector<SourceSetup> sources;
    bool online;
    State state;
    bool available;
};

class AdsAvailabilityTest : public AdsWorld, public ::testing::WithParamInterface<AvailabilityCase> {};

TEST_P(AdsAvailabilityTest, StateAndAvailabilityFollowTheSources) {
    const AvailabilityCase& c = GetParam();
    for (const auto& source : c.sources) AddSource(source.available, source.loading);
    // The lambda is stored in static facade state that outlives this body, so it takes the flag by
    // value.
    bool online = c.online;
    Ads::internetAvailable = [online] { return online; };

    EXPECT_EQ(Ads::GetAvailabilityRewardedState(), c.state);
    EXPECT_EQ(Ads::GetAvailabilityRewardedVideo(), c.available);
}

// The rows fix which condition wins. An empty list gives None even when offline, and being offline
// gives NoConnection even though the source is ready. After that one ready source is enough for
// Ready, one loading source gives NotReady, and NoFill remains when none is ready or loading.
INSTANTIATE_TEST_SUITE_P(
    States, AdsAvailabilityTest,
    ::testing::Values(AvailabilityCase{"None", {}, true, State::None, false},
                      AvailabilityCase{"NoneEvenOffline", {}, false, State::None, false},
                      AvailabilityCase{"Offline", {{true, false}}, false, State::NoConnection, false},
                      AvailabilityCase{"ReadyBehindALoadingOne", {{false, true}, {true, false}}, true, State::Ready,
                                       true},
                      AvailabilityCase{"Loading", {{false, false}, {false, true}}, true, State::NotReady, false},
                      AvailabilityCase{"NoFill", {{false, false}, {false, false}}, true, State::NoFill, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsWorld, StateNamesAreTheOnesAnalyticsReceives) {
    EXPECT_STREQ(Ads::ImpressionStateName(State::None), "None");
    EXPECT_STREQ(Ads::ImpressionStateName(State::Ready), "Ready");
    EXPECT_STREQ(Ads::ImpressionStateName(State::NotReady), "NotReady");
    EXPECT_STREQ(Ads::ImpressionStateName(State::NoFill), "NoFill");
    EXPECT_STREQ(Ads::ImpressionStateName(State::NoConnection), "NoConnection");
    EXPECT_STREQ(Ads::ImpressionStateName(State::Closed), "Closed");
}

TEST_F(AdsWorld, AddAsFirstPutsTheSourceAtTheFront) {
    auto later = AddSource(true);
    auto first = std::make_shared<FakeRewardedVideo>(true);
    Ads::Add(first, true);

    ASSERT_EQ(Ads::rewardedVideos().size(), 2u);
    EXPECT_EQ(Ads::rewardedVideos()[0], first);
    EXPECT_EQ(Ads::rewardedVideos()[1], later);
}

TEST_F(AdsWorld, AConnectivityFunctionThatThrowsCountsAsOffline) {
    AddSource(true);
    // The source is ready, so NoConnection can only come from the exception being caught and read
    // as offline.
    Ads::internetAvailable = []() -> bool { throw std::runtime_error("no reachability"); };

    EXPECT_EQ(Ads::GetAvailabilityRewardedState(), State::NoConnection);
    EXPECT_FALSE(Ads::GetAvailabilityRewardedVideo());
    EXPECT_TRUE(LogContains(engine::LogLevel::Exception, "no reachability"));
}

TEST_F(AdsWorld, AnImpressionMadeWithNoSourceFailsAtOnceAsNotClosed) {
    int hidden = 0;
    auto subscription = Ads::onHidden().Connect([&] { ++hidden; });
    std::vector<bool> failures;

    auto impression = Ads::GetRewardedVideo("chest_collect");
    EXPECT_FALSE(impression->available());
    EXPECT_EQ(impression->bid(), 0.0);
    // The failure arrives inside Start, since nothing ticks the engine before the checks. The
    // hidden event fires too, although no video was shown.
    impression->OnFailed([&](bool closed) { failures.push_back(closed); }).Start();

    EXPECT_EQ(failures, std::vector<bool>{false});
    EXPECT_EQ(hidden, 1);
}

}  // namespace
}  // namespace ads_test
