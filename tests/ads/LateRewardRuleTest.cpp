/*
 * Steps a late-reward rule through a show by hand and checks which callback fires, and when, as
 * simulated time passes. A test calls Begin, usually OnOpened, perhaps a paid impression or a
 * reward report, then OnClosed or OnDisplayFailed with two callbacks that write to one outcomes
 * list. Comparing that whole list catches a wrong result, a missing one and a second one alike.
 * The parameterized suite covers the closing rules, and the plain tests cover instant completion,
 * failed display, dropped decisions and what Begin clears.
 */
#include <gtest/gtest.h>

#include <optional>

#include "ads/LateRewardRule.h"
#include "AdsWorld.h"

namespace ads_test {
namespace {

using Zentro::Ads::LateRewardRule;

class LateRewardRuleTest : public AdsWorld {
protected:
    AdCallback Completed() {
        return [this] { outcomes.push_back("completed"); };
    }
    AdFailedCallback Failed() {
        // The flag passed by the rule ends up in the text, so a video that was closed
        // ("failed:closed") can be told from one that was never shown ("failed").
        return [this](bool closed) { outcomes.push_back(closed ? "failed:closed" : "failed"); };
    }

    std::vector<std::string> outcomes;
};

struct CloseCase {
    const char* name;
    double secondsOpen;
    std::optional<int64_t> autoRewardSeconds;  // none: the built-in 30
    bool rewardBeforeClose;
    bool rewardDuringWait;
    std::optional<std::string> paidNetwork;
    const char* outcome;
    std::optional<std::string> preservedSource;  // the "rv_reward_preserved" ad_source, none when not sent
};

class LateRewardCloseTest : public LateRewardRuleTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(LateRewardCloseTest, AClosedVideoCompletesOrFailsAfterTheReportWait) {
    const CloseCase& c = GetParam();
    // Set before the rule exists, so the value is in place whenever the rule reads it. With 10, a
    // close after 11 seconds completes; with -1, even 400 seconds open do not earn the reward.
    if (c.autoRewardSeconds) remote->longs[LateRewardRule::KEY_AUTO_REWARD_SECONDS] = *c.autoRewardSeconds;
    LateRewardRule rule;
    rule.Begin();
    rule.OnOpened();
    if (c.paidNetwork) rule.OnPaidImpression(*c.paidNetwork);
    RunSeconds(c.secondsOpen, 0.1);
    if (c.rewardBeforeClose) rule.OnRewardReported();

    rule.OnClosed(Completed(), Failed());
    // The decision must fall between 0.4 and 0.6 seconds after the close: nothing at 0.4, one
    // outcome after the further 0.2.
    if (!c.rewardBeforeClose) {
        RunSeconds(0.4);
        EXPECT_TRUE(outcomes.empty()) << "decided before the report wait ended";
        if (c.rewardDuringWait) rule.OnRewardReported();
    }
    RunSeconds(0.2);

    EXPECT_EQ(outcomes, std::vector<std::string>{c.outcome});
    // The event marks a reward granted for time alone. Cases with a reported reward complete
    // without it, and "unknown" stands in when no paid impression named a network.
    auto preserved = recorder->Named(LateRewardRule::EVENT_REWARD_PRESERVED);
    if (c.preservedSource) {
        ASSERT_EQ(preserved.size(), 1u);
        EXPECT_EQ(preserved[0].data.at(LateRewardRule::PARAM_AD_SOURCE), AnalyticsValue(*c.preservedSource));
    } else {
        EXPECT_TRUE(preserved.empty());
    }
    EXPECT_FALSE(rule.waiting());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LateRewardCloseTest,
    ::testing::Values(
        CloseCase{"ClosedAt29", 29, std::nullopt, false, false, std::nullopt, "failed:closed", std::nullopt},
        CloseCase{"ClosedAt31", 31, std::nullopt, false, false, std::nullopt, "completed", "unknown"},
        CloseCase{"ClosedAt31WithAPaidNetwork", 31, std::nullopt, false, false, "NetA", "completed", "NetA"},
        CloseCase{"OffAt31", 31, -1, false, false, std::nullopt, "failed:closed", std::nullopt},
        CloseCase{"OffAfterLong", 400, -1, false, false, std::nullopt, "failed:closed", std::nullopt},
        CloseCase{"OffButRewarded", 2, -1, true, false, std::nullopt, "completed", std::nullopt},
        CloseCase{"RemoteTenAt11", 11, 10, false, false, std::nullopt, "completed", "unknown"},
        CloseCase{"RewardReportedBeforeClose", 3, std::nullopt, true, false, std::nullopt, "completed",
                  std::nullopt},
        CloseCase{"RewardReportedDuringWait", 3, std::nullopt, false, true, std::nullopt, "completed",
                  std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LateRewardRuleTest, AReportedRewardCompletesAtOnce) {
    LateRewardRule rule;
    rule.Begin();
    rule.OnOpened();
    rule.OnRewardReported();

    rule.OnClosed(Completed(), Failed());

    // No time runs after OnClosed, so the callback has to fire inside that call.
    EXPECT_EQ(outcomes, std::vector<std::string>{"completed"});
    EXPECT_FALSE(rule.waiting());
}

TEST_F(LateRewardRuleTest, AFailedDisplayWaitsTooAndFailsAsNotClosed) {
    LateRewardRule rule;
    rule.Begin();
    RunSeconds(40, 0.1);  // never opened, so no time counts toward the automatic reward

    rule.OnDisplayFailed(Completed(), Failed());
    EXPECT_TRUE(rule.waiting());
    RunSeconds(0.6);

    EXPECT_EQ(outcomes, std::vector<std::string>{"failed"});
}

TEST_F(LateRewardRuleTest, ANewShowOrTheOwnersEndDropsAPendingDecision) {
    auto rule = std::make_unique<LateRewardRule>();
    rule->Begin();
    rule->OnOpened();
    rule->OnClosed(Completed(), Failed());
    // The first close is still pending here and Begin cancels it. The second close starts a new
    // wait, which ends with the rule's destruction. One second outlasts both waits, so a surviving
    // timer would show in outcomes.
    rule->Begin();
    EXPECT_FALSE(rule->waiting());
    rule->OnClosed(Completed(), Failed());
    rule.reset();

    RunSeconds(1);

    EXPECT_TRUE(outcomes.empty());
}

TEST_F(LateRewardRuleTest, BeginForgetsThePreviousShowButKeepsTheLastPaidNetwork) {
    LateRewardRule rule;
    rule.OnPaidImpression("NetB");
    rule.OnRewardReported();

    rule.Begin();

    EXPECT_FALSE(rule.rewardReported());
    EXPECT_EQ(rule.lastPaidNetwork(), std::optional<std::string>("NetB"));
}

}  // namespace
}  // namespace ads_test
