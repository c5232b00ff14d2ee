/*
 * Follows single rewarded impressions from creation to their end. An impression takes its
 * candidate sources from the facade when it is made, and Start shows the first available one,
 * passing it relays through which the source later answers. The first answer that ends a show
 * drops the caller's callbacks and then runs them, so later answers and stops have no effect on
 * the caller. A further Start goes on with the candidates that remain and needs callbacks attached
 * anew.
 */
#include <gtest/gtest.h>

#include "ads/ImpressionRewardedVideo.h"
#include "AdsWorld.h"

namespace ads_test {
namespace {

using Zentro::Ads::IImpression;
using Zentro::Ads::ImpressionRewardedVideo;

// What the caller of one impression saw, in order.
struct Outcome {
    std::vector<std::string> calls;

    // The callbacks capture this object, so it must outlive any answer that can still reach them.
    // The failure text records the closed flag, which tells a viewer's close or a Stop from other
    // failures.
    void Attach(IImpression& impression) {
        impression.OnShow([this] { calls.push_back("show"); })
            .OnShown([this] { calls.push_back("shown"); })
            .OnCompleted([this] { calls.push_back("completed"); })
            .OnFailed([this](bool closed) { calls.push_back(closed ? "failed:closed" : "failed"); });
    }
};

class ImpressionTest : public AdsWorld {};

TEST_F(ImpressionTest, TheFirstAvailableSourceIsShownAndASecondStartFindsTheQueueEmpty) {
    // This source has the higher bid but is still loading. The impression passes over it and
    // reports 2.5, the bid of the source it would show.
    auto notReady = AddSource(false, true, 5.0);
    auto ready = AddSource(true, false, 2.5);
    auto impression = Ads::GetRewardedVideo("ads_to_continue");
    EXPECT_TRUE(impression->available());
    EXPECT_EQ(impression->bid(), 2.5);

    Outcome first;
    first.Attach(*impression);
    impression->Start();
    EXPECT_TRUE(notReady->shows.empty());
    ASSERT_EQ(ready->shows.size(), 1u);
    EXPECT_EQ(ready->shows[0].placement, "ads_to_continue");
    ready->Displayed();
    ready->Reward();
    EXPECT_EQ(first.calls, (std::vector<std::string>{"show", "shown", "completed"}));

    // Ready again, but the used impression took both candidates off its queue.
    ready->availableNow = true;
    // Attached to the same impression after its first show ended. The first outcome stays at three
    // calls because its callbacks were dropped then.
    Outcome second;
    second.Attach(*impression);
    impression->Start();
    EXPECT_EQ(second.calls, (std::vector<std::string>{"failed"}));
    EXPECT_EQ(ready->shows.size(), 1u);
    EXPECT_EQ(first.calls.size(), 3u);
}

// Stop must report one closed failure whether or not the source answers it. When the source does
// answer, its failure arrives while Stop is still running and must not be counted a second time.
// The registry keeps its source.
TEST_F(ImpressionTest, StopDuringAShowFailsOnceAsClosedAndLeavesTheRegistry) {
    for (bool sourceAnswersItsStop : {false, true}) {
        SCOPED_TRACE(sourceAnswersItsStop ? "the source answers its Stop" : "a silent source");
        Ads::ResetAll();
        auto source = AddSource(true);
        source->failsWhenStopped = sourceAnswersItsStop;
        auto impression = Ads::GetRewardedVideo("dc_start");
        Outcome outcome;
        outcome.Attach(*impression);
        impression->Start();

        impression->Stop();
        source->Reward();  // a late answer from the SDK
        // The impression has already ended, so this second Stop is not passed on and the source's
        // count stays at 1.
        impression->Stop();

        EXPECT_EQ(outcome.calls, (std::vector<std::string>{"show", "failed:closed"}));
        EXPECT_EQ(source->stops, 1);
        ASSERT_EQ(Ads::rewardedVideos().size(), 1u);
        EXPECT_EQ(Ads::rewardedVideos()[0], source);
    }
}

TEST_F(ImpressionTest, CallbacksAreDroppedBeforeTheFirstOneRuns) {
    auto source = AddSource(true);
    auto impression = Ads::GetRewardedVideo("store_unlock");
    int completed = 0;
    int failed = 0;
    // A caller that stops the impression from its own completion must not see a failure too.
    impression->OnCompleted([&] {
                   ++completed;
                   // Stops from inside the completion. If the failure callbacks were still
                   // attached at this point, the caller would be told of both a reward and a
                   // failure.
                   impression->Stop();
               })
        .OnFailed([&](bool) { ++failed; })
        .Start();

    source->Reward();
    source->Reward();
    source->Fail(true);

    EXPECT_EQ(completed, 1);
    EXPECT_EQ(failed, 0);
}

TEST_F(ImpressionTest, ALateAnswerFromAnEarlierSourceDoesNotEndTheNextShow) {
    auto first = AddSource(true);
    auto second = AddSource(true);
    auto impression = Ads::GetRewardedVideo("chest_collect");
    impression->Start();
    // Ends the first attempt and leaves the impression free to go on to the second source.
    first->Fail(false);

    Outcome retry;
    retry.Attach(*impression);
    impression->Start();
    ASSERT_EQ(second->shows.size(), 1u);
    // The first source still holds relays from its own show. Its answers must be matched to that
    // show; otherwise this reward would be granted while the second video is running.
    first->Reward();
    first->Fail(true);
    EXPECT_EQ(retry.calls, (std::vector<std::string>{"show"}));

    second->Reward();
    EXPECT_EQ(retry.calls, (std::vector<std::string>{"show", "completed"}));
}

// Each callback is guarded on its own, so an exception in the first is logged and the second still
// runs.
TEST_F(ImpressionTest, AThrowingCallbackIsLoggedAndTheOthersStillRun) {
    auto source = AddSource(true);
    int completed = 0;
    Ads::GetRewardedVideo("chest_collect")
        ->OnCompleted([] { throw std::runtime_error("grant broke"); })
        .OnCompleted([&] { ++completed; })
        .Start();

    source->Reward();

    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(LogContains(engine::LogLevel::Exception, "grant broke"));
}

// The relays handed to the source own the impression, so a caller may start one and let go of it.
TEST_F(ImpressionTest, AnUnheldImpressionLivesUntilItsSourceAnswers) {
    auto source = AddSource(true);
    bool completed = false;
    std::weak_ptr<IImpression> watch;
    {
        // The inner scope drops the test's own pointer, leaving the relays as what keeps the
        // impression alive.
        auto impression = Ads::GetRewardedVideo("dc_play");
        watch = impression;
        impression->OnCompleted([&] { completed = true; }).Start();
    }
    EXPECT_FALSE(watch.expired());

    source->Reward();

    EXPECT_TRUE(completed);
    // The fake keeps its show requests after answering, so the impression can only expire once
    // they are cleared.
    source->shows.clear();  // the SDK lets go of its relays
    EXPECT_TRUE(watch.expired());
}

// Facade handlers run ahead of the caller's for both the start and the end of a show. An early
// close still raises onHidden, but not onCompletedRewarded.
TEST_F(ImpressionTest, FacadeEventsRunBeforeTheCallersCallbacks) {
    struct Case {
        const char* name;
        bool rewarded;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"completed", true, {"onShow", "show", "onHidden", "onCompletedRewarded", "completed"}},
        {"closed early", false, {"onShow", "show", "onHidden", "failed:closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ads::ResetAll();
        auto source = AddSource(true);
        Outcome outcome;
        auto onShow = Ads::onShow().Connect([&] { outcome.calls.push_back("onShow"); });
        auto onHidden = Ads::onHidden().Connect([&] { outcome.calls.push_back("onHidden"); });
        auto onCompleted =
            Ads::onCompletedRewarded().Connect([&] { outcome.calls.push_back("onCompletedRewarded"); });
        auto impression = Ads::GetRewardedVideo("chest_collect");
        impression->OnShow([&] { outcome.calls.push_back("show"); })
            .OnCompleted([&] { outcome.calls.push_back("completed"); })
            .OnFailed([&](bool closed) { outcome.calls.push_back(closed ? "failed:closed" : "failed"); })
            .Start();

        if (c.rewarded) {
            source->Reward();
        } else {
            source->Fail(true);
        }

        EXPECT_EQ(outcome.calls, c.expected);
    }
}

TEST_F(ImpressionTest, TheCallersAnalyticsParametersReachTheSource) {
    auto source = AddSource(true);
    AnalyticsData params{{"screen", "chest"}};

    // The returned pointer is a temporary that is gone after this statement; the source's relays
    // carry the impression on.
    Ads::GetRewardedVideo("chest_collect", params)->Start();

    ASSERT_EQ(source->shows.size(), 1u);
    EXPECT_EQ(source->shows[0].analyticsParams, std::optional<AnalyticsData>(params));
}

TEST_F(ImpressionTest, AnImpressionKeepsTheRegistryItWasMadeWith) {
    // Made while the list is still empty. The source added next is not picked up by this
    // impression, so a caller has to ask for a new one to see it.
    auto impression = Ads::GetRewardedVideo("ads_to_continue");
    auto source = AddSource(true);

    EXPECT_FALSE(impression->available());
    EXPECT_TRUE(Ads::GetRewardedVideo("ads_to_continue")->available());
    (void)source;
}

}  // namespace
}  // namespace ads_test
