/*
 * Runs the timed "watch a video to continue" offer against a hand-driven clock and checks that one
 * showing gives one answer, success or fail. The fixture's Show passes callbacks that append to
 * `calls`, so that vector records both which answer came and how often. Tests move time on with
 * RunSeconds, press through Tap or call the click handlers directly, and settle the video by hand
 * with Reward or Fail. The ad registry, the device's reachability and the default tween manager
 * are shared beyond one test, so TearDown puts them back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/Ads.h"
#include "ads/FakeRewardedVideo.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "render/ui/UIObjects.h"
#include "render/ui/UISystem.h"
#include "storage/StoreWorld.h"
#include "tween/TweenManager.h"
#include "tween/TweenSystem.h"
#include "ui/screens/UIAdsToContinue.h"

namespace {

// Notes the timer text after every frame's updates, as it is drawn.
class TimerProbe final : public engine::Component {
public:
    // Unset until a test assigns it; LateUpdate records nothing before that.
    engine::Handle<uikit::Label> label;
    std::vector<std::string> seen;

protected:
    void LateUpdate() override {
        // Only a change of text is stored, so a number that stands for many frames gives one
        // entry, while a skipped number or one that comes back would show up in the list.
        if (label && (seen.empty() || seen.back() != label->text)) seen.push_back(label->text);
    }
};

// The continue offer as the scene builds it, on a 1080 x 1920 screen, with one
// rewarded source the test answers for and the network reachable unless a test
// says otherwise.
class UIAdsToContinueTest : public StoreWorld {
protected:
    void SetUp() override {
        StoreWorld::SetUp();
        // Registered before the screen is built, so that the fades and the countdown advance with
        // the ticks of the test.
        engine().AddSystem(tweenSystem);
        ui = std::make_unique<uikit::UISystem>();
        ui->SetScreenSize(1080, 1920);
        engine::Device::Instance().SetReachabilityOverride(true);
        video = std::make_shared<ads_test::FakeRewardedVideo>(true);
        Zentro::Ads::Ads::Add(video);
        auto* canvas = uikit::CreateCanvas("UI")->GetComponent<uikit::RectTransform>();
        screen = BuildAdsToContinueScreen(canvas);
        Tick();
    }

    // Tweens are killed first, while the screen they act on still exists. The tween system is a
    // member of this fixture, so it has to leave the engine before the fixture is destroyed.
    void TearDown() override {
        tween::TweenManager::Default().KillAll();
        Zentro::Ads::Ads::ResetAll();
        engine::Device::Instance().SetReachabilityOverride(std::nullopt);
        ui.reset();
        engine().RemoveSystem(tweenSystem);
        StoreWorld::TearDown();
    }

    void Show() {
        // The callbacks capture the fixture and only append, so a second answer to the same offer
        // becomes an extra entry instead of being hidden.
        screen->Show([this] { calls.push_back("success"); }, [this] { calls.push_back("fail"); });
        Tick();
    }

    bool closeShown() const { return screen->buttonClose->gameObject()->activeSelf(); }
    std::string timer() const { return screen->timerLabel->text; }
    std::string watchText() const { return screen->buttonWatchTextLabel->text; }
    // Screen coordinates of the button's middle, the form Tap takes, so a press goes through the
    // pointer and not straight to the handler.
    engine::Vector2 centreOf(uikit::Button* button) const {
        render::Rect r = button->GetComponent<uikit::RectTransform>()->screenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    tween::TweenSystem tweenSystem;
    std::unique_ptr<uikit::UISystem> ui;
    std::shared_ptr<ads_test::FakeRewardedVideo> video;
    UIAdsToContinue* screen = nullptr;
    std::vector<std::string> calls;
};

TEST_F(UIAdsToContinueTest, BuiltHiddenAndOpensTransparentForItsFirstSecond) {
    EXPECT_FALSE(screen->isVisible());
    Show();
    EXPECT_TRUE(screen->isVisible());
    EXPECT_FLOAT_EQ(screen->canvasGroup->alpha, 0.0f);
    RunSeconds(0.9);
    EXPECT_FLOAT_EQ(screen->canvasGroup->alpha, 0.0f);
    EXPECT_FALSE(screen->isCountdown);
    // This makes 1.4 s in all, just past the 1 s wait plus the 0.3 s fade, so alpha must have
    // arrived at exactly 1.
    RunSeconds(0.5);
    EXPECT_TRUE(screen->isCountdown);
    EXPECT_FLOAT_EQ(screen->canvasGroup->alpha, 1.0f) << "faded in over 0.3 s after the first second";
}

TEST_F(UIAdsToContinueTest, CountdownShowsWholeSecondsDrainsTheBarAndRevealsCloseAfterTwoSeconds) {
    Show();
    EXPECT_TRUE(closeShown()) << "active from Show while the screen is still transparent";
    // Lines the test up with the countdown's real start to within a frame. The limit of 120 frames
    // turns a countdown that never starts into a failed assertion instead of an endless loop.
    for (int frame = 0; frame < 120 && !screen->isCountdown; ++frame) Tick();
    ASSERT_TRUE(screen->isCountdown);
    EXPECT_FALSE(closeShown()) << "hidden once the countdown starts";

    struct Step {
        double after;  // seconds of countdown, roughly, when checked
        const char* label;
        bool close;
    };
    // The label is the time left, rounded down: after 1.9 s, 8.1 s remain and it reads "8"; after
    // 9.5 s, 0.5 s remains and it already reads "0". The steps at 1.9 and 2.2 stand on either side
    // of the moment the close button appears.
    const Step steps[] = {{0.5, "9", false}, {1.9, "8", false}, {2.2, "7", true}, {6.5, "3", true}, {9.5, "0", true}};
    double elapsed = 0.0;
    for (const Step& step : steps) {
        // RunSeconds takes a length and not a point in time, so only the difference is run: 1.9 -
        // 0.5 = 1.4 s for the second step.
        RunSeconds(step.after - elapsed);
        elapsed = step.after;
        EXPECT_EQ(timer(), step.label) << "at " << step.after << " s";
        EXPECT_EQ(closeShown(), step.close) << "at " << step.after << " s";
        // The bar empties evenly over 10 s, so after 2.2 s it stands near 0.78. The tolerance of
        // 0.05 allows half a second of drift.
        EXPECT_NEAR(screen->timerBar->fillAmount, (10.0 - step.after) / 10.0, 0.05) << "at " << step.after << " s";
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(UIAdsToContinueTest, TimerCountsEveryWholeSecondFromTenDown) {
    auto* probe = engine::GameObject::Create("Probe")->AddComponent<TimerProbe>();
    probe->label = screen->timerLabel;
    // A text the countdown does not produce. The expected list starts with it, so it must still
    // stand for at least one frame after Show, and "10" has to be written by the countdown itself.
    screen->timerLabel->text = "-";
    Show();
    RunSeconds(11.5);
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"-", "10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
}

TEST_F(UIAdsToContinueTest, RunningOutDeclinesOnceWithoutAskingForAVideoAndHides) {
    Show();
    // The 1 s wait and the 10 s countdown end at about 11 s, so the offer has just run out.
    RunSeconds(11.2);
    EXPECT_EQ(timer(), "0");
    EXPECT_EQ(calls, std::vector<std::string>{"fail"});
    EXPECT_TRUE(video->shows.empty());
    RunSeconds(1.0);
    EXPECT_FALSE(screen->isVisible()) << "faded out and deactivated";
    // Longer than a whole offer, so a countdown still running behind the hidden screen would add a
    // second "fail".
    RunSeconds(12.0);
    EXPECT_EQ(calls, std::vector<std::string>{"fail"});
}

TEST_F(UIAdsToContinueTest, WatchButtonTurnsReadyOnlyWhenAVideoIsAvailable) {
    video->availableNow = false;
    Show();
    EXPECT_EQ(watchText(), UIAdsToContinue::TEXT_NOT_READY);
    EXPECT_FALSE(screen->buttonWatch->interactable);
    EXPECT_FALSE(screen->icon->activeSelf());
    RunSeconds(1.5);
    EXPECT_EQ(watchText(), UIAdsToContinue::TEXT_NOT_READY);

    video->availableNow = true;
    // Nothing tells the screen that a video arrived; it has to find out by asking again, and a
    // little over a second must be enough.
    RunSeconds(1.05);
    EXPECT_EQ(watchText(), UIAdsToContinue::TEXT_WATCH);
    EXPECT_TRUE(screen->buttonWatch->interactable);
    EXPECT_TRUE(screen->icon->activeSelf());
}

TEST_F(UIAdsToContinueTest, CompletedVideoContinuesOnceAndTheCountdownNeverDeclinesAfterwards) {
    Show();
    RunSeconds(2.0);
    ASSERT_EQ(watchText(), UIAdsToContinue::TEXT_WATCH);
    Tap(centreOf(screen->buttonWatch.get()));
    ASSERT_EQ(video->shows.size(), 1u);
    EXPECT_EQ(video->shows[0].placement, "ads_to_continue");
    // The countdown stops while the video plays, so a long video cannot run the offer out under
    // the player.
    EXPECT_FALSE(screen->isCountdown);

    video->Reward();
    Tick();
    EXPECT_EQ(calls, std::vector<std::string>{"success"});
    RunSeconds(12.0);
    EXPECT_EQ(calls, std::vector<std::string>{"success"});
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(video->shows.size(), 1u);
}

TEST_F(UIAdsToContinueTest, DismissedOrFailedVideoDeclines) {
    // Both endings are played on the same screen, which also shows that an answered offer can be
    // shown again. `calls` is emptied first so that each pass counts only its own answer.
    for (bool closed : {true, false}) {
        calls.clear();
        video->availableNow = true;
        Show();
        RunSeconds(2.0);
        screen->OnWatchClicked();
        video->Fail(closed);
        Tick();
        EXPECT_EQ(calls, std::vector<std::string>{"fail"}) << "closed = " << closed;
        RunSeconds(12.0);
        EXPECT_EQ(calls, std::vector<std::string>{"fail"}) << "closed = " << closed;
        EXPECT_FALSE(screen->isVisible());
    }
}

TEST_F(UIAdsToContinueTest, CloseButtonDeclinesAtOnceAndOnlyOnce) {
    Show();
    // The close button comes back 2 s into the countdown, which itself starts after 1 s, so 3.5 s
    // leaves half a second to spare.
    RunSeconds(3.5);
    ASSERT_TRUE(closeShown());
    Tap(centreOf(screen->buttonClose.get()));
    Tick();
    EXPECT_EQ(calls, std::vector<std::string>{"fail"});
    // A second press, made directly on the handler because the screen may already be fading out,
    // must not answer again.
    screen->OnCloseClicked();
    RunSeconds(12.0);
    EXPECT_EQ(calls, std::vector<std::string>{"fail"});
    EXPECT_TRUE(video->shows.empty());
}

TEST_F(UIAdsToContinueTest, WatchWithoutNetworkFallsBackToNotReadyAndTheCountdownGoesOn) {
    Show();
    RunSeconds(2.0);
    ASSERT_EQ(watchText(), UIAdsToContinue::TEXT_WATCH);
    // The network goes away after the button has turned ready, so the press itself has to check
    // and not rely on what the last poll found.
    engine::Device::Instance().SetReachabilityOverride(false);
    screen->OnWatchClicked();
    EXPECT_TRUE(video->shows.empty());
    EXPECT_EQ(watchText(), UIAdsToContinue::TEXT_NOT_READY);
    EXPECT_FALSE(screen->buttonWatch->interactable);
    EXPECT_TRUE(screen->isCountdown);

    engine::Device::Instance().SetReachabilityOverride(true);
    RunSeconds(1.1);
    EXPECT_EQ(watchText(), UIAdsToContinue::TEXT_WATCH) << "polling restarted";
    // By now 13.1 s have passed since Show, more than the 11 s an offer lasts, so the single
    // "fail" shows that the refused press did not stop the countdown.
    RunSeconds(10.0);
    EXPECT_EQ(calls, std::vector<std::string>{"fail"});
}

// The watch button may be ready before the screen has faded in; a video asked for
// then keeps its claim on the one answer.
TEST_F(UIAdsToContinueTest, VideoAskedForBeforeTheCountdownIsNotDeclinedByIt) {
    Show();
    ASSERT_EQ(watchText(), UIAdsToContinue::TEXT_WATCH);
    screen->OnWatchClicked();
    screen->OnWatchClicked();
    EXPECT_EQ(video->shows.size(), 1u) << "one offer asks for one video";
    // Past the point where an unanswered offer would have declined; the pending video holds the
    // answer back until Reward.
    RunSeconds(12.0);
    EXPECT_TRUE(calls.empty());
    video->Reward();
    Tick();
    EXPECT_EQ(calls, std::vector<std::string>{"success"});
}

TEST_F(UIAdsToContinueTest, ANewOfferAfterADeclinedOneAnswersAgain) {
    Show();
    // Pressed while the screen is still transparent, before the countdown has begun.
    screen->OnCloseClicked();
    RunSeconds(1.0);
    ASSERT_FALSE(screen->isVisible());
    Show();
    // The second offer is left to run out, so the two entries come from different ways of
    // declining, one for each offer.
    RunSeconds(11.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"fail", "fail"}));
}

}  // namespace
