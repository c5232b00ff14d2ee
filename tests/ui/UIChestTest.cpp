/*
 * Checks how game scores fill the chest's progress bar and what a full bar leads to. The rules for
 * progress, thresholds and parsing are static functions and are tested as plain tables; the
 * fixture then plays the whole screen with themes, stored values, remote values and a video
 * answered by hand. A test shows the chest, runs time on, presses the collect or skip handler and
 * compares the themes left to unlock, the stored progress and `completed`, which counts how often
 * the screen reported that it was done. Ads, remote values and reachability are shared beyond one
 * test, so TearDown resets them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/Ads.h"
#include "ads/IRewardedVideo.h"
#include "config/FlexValues.h"
#include "engine/Device.h"
#include "support/FakeRemoteValues.h"
#include "render/ui/UIObjects.h"
#include "storage/DataStorage.h"
#include "themes/ThemeWorld.h"
#include "ui/screens/UIChest.h"

namespace {

using Zentro::DataStorage;

// A rewarded source the test answers by hand.
class FakeRewardedVideo : public Zentro::Ads::IRewardedVideo {
public:
    bool available = true;
    int shows = 0;
    // Filled in by Show, so the tests check `shows` before they call it.
    Zentro::Ads::AdCallback completed;
    Zentro::Ads::AdFailedCallback failed;

    bool isAvailable() const override { return available; }
    bool isLoading() const override { return false; }
    double lastRevenue() const override { return 0; }
    double bid() const override { return 0; }
    // Reports the start at once but keeps the two closing callbacks, so the test decides how the
    // video ends and how much time passes before that. A second call would replace the callbacks
    // of the first, which is why `shows` is counted.
    void Show(const std::string&, Zentro::Ads::AdCallback onShow, Zentro::Ads::AdCallback onShown,
              Zentro::Ads::AdCallback onCompleted, Zentro::Ads::AdFailedCallback onFailed,
              const Zentro::Ads::AnalyticsParams&) override {
        ++shows;
        if (onShow) onShow();
        if (onShown) onShown();
        completed = std::move(onCompleted);
        failed = std::move(onFailed);
    }
    void Stop() override {}
    void Dispose() override {}
};

TEST(UIChestProgress, FollowsTheChestRules) {
    struct Case {
        const char* what;
        float stored;
        int score;
        // False selects the rule for the first games, which ignores the score; true selects growth
        // by score.
        bool unlocked;
        bool video;
        // The score worth a whole bar: progress grows by score / threshold.
        int threshold;
        float expected;
    };
    // By score, 0.5 + 300 / 1000 gives 0.8, and the sum stops at 1. Without a video the bar must
    // not fill, since a full chest is opened by watching one: 0.8 + 5000 / 1000 is far too much,
    // so half the remaining gap is added instead, giving 0.9 and then 0.95 in the next game. A
    // threshold of zero or less cannot be divided by and counts as a full bar, which without a
    // video again means half the gap: 0.4 + 0.6 / 2 = 0.7.
    const Case cases[] = {
        {"first game fills to 0.8 whatever the score", 0.0f, 5, false, true, 1000, 0.8f},
        {"first game without a video too", 0.0f, 99999, false, false, 1000, 0.8f},
        {"second game fills the bar", 0.8f, 1, false, true, 1000, 1.0f},
        {"second game without a video closes half the gap", 0.8f, 1, false, false, 1000, 0.9f},
        {"score over threshold", 0.5f, 300, true, true, 1000, 0.8f},
        {"a full bar stops at 1", 0.7f, 5000, true, true, 1000, 1.0f},
        {"no video, large score: half the gap", 0.8f, 5000, true, false, 1000, 0.9f},
        {"no video, the next game: half again", 0.9f, 5000, true, false, 1000, 0.95f},
        {"no video below 0.9 grows freely", 0.2f, 300, true, false, 1000, 0.5f},
        {"a zero threshold fills the bar", 0.3f, 10, true, true, 0, 1.0f},
        {"a negative threshold fills the bar", 0.3f, 10, true, true, -50, 1.0f},
        {"a zero score over a zero threshold", 0.3f, 0, true, true, 0, 1.0f},
        {"a zero threshold without a video still halves the gap", 0.4f, 10, true, false, 0, 0.7f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(UIChest::NextProgress(c.stored, c.score, c.unlocked, c.video, c.threshold), c.expected, 1e-5f)
            << c.what;
    }
}

TEST(UIChestProgress, ThresholdPastTheListUsesTheLastEntry) {
    const std::vector<int> list{1000, 2000, 3000};
    struct Case {
        int currentChest;
        int expected;
    };
    // Chests are counted from 1, so chest 2 takes the second entry. Zero and negative numbers take
    // the first entry, and numbers past the end keep the last.
    for (Case c : {Case{0, 1000}, Case{1, 1000}, Case{2, 2000}, Case{3, 3000}, Case{4, 3000}, Case{40, 3000},
                   Case{-3, 1000}}) {
        EXPECT_EQ(UIChest::ThresholdFor(list, c.currentChest), c.expected) << "chest " << c.currentChest;
    }
    // Zero is also the value NextProgress treats as a full bar, so an empty list never leads to a
    // division by zero.
    EXPECT_EQ(UIChest::ThresholdFor({}, 2), 0) << "no thresholds at all";
}

TEST(UIChestProgress, ParsesTheRemoteThresholds) {
    EXPECT_EQ(UIChest::ParseScores("1000;2000;;3000;"), (std::vector<int>{1000, 2000, 3000}));
    // An entry must be an integer from its first character to its last: "12x" drops for its tail
    // and " 7" for its leading space.
    EXPECT_EQ(UIChest::ParseScores("12x;500; 7"), (std::vector<int>{500})) << "entries that are not integers drop";
    EXPECT_TRUE(UIChest::ParseScores(";;").empty());
}

class UIChestTest : public ThemeWorld {
protected:
    void SetUp() override {
        ThemeWorld::SetUp();
        Zentro::Ads::Ads::ResetAll();
        values = std::make_shared<FakeRemoteValues>();
        // The chest thresholds read as empty text until a test sets them.
        values->strings["scoreForChests"] = "";
        // Has to come before Build, because the screen has its threshold list as soon as it is
        // built.
        Zentro::FlexValues::Setup({values});
        engine::Device::Instance().SetReachabilityOverride(true);
        video = std::make_shared<FakeRewardedVideo>();
        Zentro::Ads::Ads::Add(video);
        // Gold and Ruby, packs[1] and packs[2], are the two themes a chest can give. Unlocking one
        // of them in a test leaves themesToUnlockChest at 1.
        manager = MakeManager({Entry("Base", 3, false, true), Entry("Gold", 3, true), Entry("Ruby", 3, true)});
    }
    void TearDown() override {
        Zentro::Ads::Ads::ResetAll();
        Zentro::FlexValues::Setup({});
        engine::Device::Instance().SetReachabilityOverride(std::nullopt);
        ThemeWorld::TearDown();
    }

    UIChest* Build() {
        uikit::Canvas* canvas = uikit::CreateCanvas();
        return BuildChestScreen(canvas->GetComponent<uikit::RectTransform>());
    }

    // The default of -1 lies outside the range of progress, so "never stored" can be told from a
    // stored 0.
    float StoredProgress() { return DataStorage::GetFloat(UIChest::KEY_PROGRESS, false, -1.0f); }

    // Shows the chest after a game and ticks until it is done or a panel waits for a press.
    void ShowAndSettle(UIChest* chest, int score) {
        // The chest waits 6 s before it appears, so the 12 s run leaves about 6 s for the bar to
        // fill and the screen to close or stop at a panel.
        chest->Show(score, [this] { ++completed; }, 6.0f);
        RunSeconds(12.0);
    }

    std::shared_ptr<FakeRemoteValues> values;
    std::shared_ptr<FakeRewardedVideo> video;
    ThemeManager* manager = nullptr;
    int completed = 0;
};

TEST_F(UIChestTest, FirstGamesFillTheBarThenAWatchedVideoOpensTheChest) {
    UIChest* chest = Build();
    ShowAndSettle(chest, 40);
    EXPECT_NEAR(StoredProgress(), 0.8f, 1e-5f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(chest->isVisible()) << "a bar that is not full closes the screen";

    ShowAndSettle(chest, 40);
    // The store is already back at 0 while the collect panel still waits, so the reset does not
    // depend on what the player presses there.
    EXPECT_FLOAT_EQ(StoredProgress(), 0.0f) << "a full bar starts again";
    EXPECT_EQ(completed, 1) << "the full chest waits on the collect panel";
    ASSERT_TRUE(chest->panelCollect->gameObject()->activeInHierarchy());
    // Read before the chest is opened, since opening it picks the picture of the next one.
    const int pictureBefore = chest->currentChestSprite;

    chest->buttonCollect->onClick();
    Tick();
    ASSERT_EQ(video->shows, 1);
    video->completed();
    RunSeconds(10.0);

    EXPECT_EQ(ThemeManager::themesToUnlockChest(), 1);
    ShapePack* active = ThemeManager::GetActivePack();
    ASSERT_NE(active, nullptr);
    // Which of the two themes the chest gives is not fixed, so either is accepted.
    EXPECT_TRUE(active == manager->packs[1] || active == manager->packs[2]) << "the new theme is equipped";
    EXPECT_EQ(DataStorage::GetInt(UIChest::KEY_CURRENT_CHEST, false, 0), 1);
    EXPECT_NE(chest->currentChestSprite, pictureBefore) << "the next chest looks different";
    EXPECT_EQ(DataStorage::GetInt(UIChest::KEY_CURRENT_CHEST_SPRITE, false, -1), chest->currentChestSprite);
    EXPECT_EQ(completed, 2);
    EXPECT_FALSE(chest->isVisible());
}

TEST_F(UIChestTest, SkippingAFullChestForfeitsIt) {
    // With a theme unlocked the first-games rule no longer applies. It also leaves exactly one
    // theme to win, so a count that stays at 1 shows the skip gave nothing.
    manager->packs[1]->Unlock();
    DataStorage::SetFloat(UIChest::KEY_PROGRESS, 0.9f, false);
    UIChest* chest = Build();
    ShowAndSettle(chest, 100000);
    ASSERT_TRUE(chest->panelCollect->gameObject()->activeInHierarchy());

    chest->buttonSkip->onClick();
    RunSeconds(3.0);

    EXPECT_EQ(completed, 1);
    EXPECT_EQ(ThemeManager::themesToUnlockChest(), 1) << "nothing is unlocked";
    EXPECT_FLOAT_EQ(StoredProgress(), 0.0f);
    EXPECT_FALSE(chest->isVisible());
}

TEST_F(UIChestTest, AFailedVideoCountsAsSkip) {
    manager->packs[1]->Unlock();
    DataStorage::SetFloat(UIChest::KEY_PROGRESS, 0.95f, false);
    UIChest* chest = Build();
    ShowAndSettle(chest, 100000);
    chest->buttonCollect->onClick();
    Tick();
    ASSERT_EQ(video->shows, 1);
    // The outcome must match a skip: done once, no theme given and the screen closed.
    video->failed(true);
    RunSeconds(3.0);

    EXPECT_EQ(completed, 1);
    EXPECT_EQ(ThemeManager::themesToUnlockChest(), 1);
    EXPECT_FALSE(chest->isVisible());
}

TEST_F(UIChestTest, PressesWhileTheVideoPlaysAreIgnored) {
    manager->packs[1]->Unlock();
    DataStorage::SetFloat(UIChest::KEY_PROGRESS, 0.95f, false);
    UIChest* chest = Build();
    ShowAndSettle(chest, 100000);
    chest->buttonCollect->onClick();
    Tick();
    // These presses arrive while the first video is still unanswered, so neither may start another
    // video or close the screen.
    chest->buttonCollect->onClick();
    chest->buttonSkip->onClick();
    RunSeconds(2.0);
    EXPECT_EQ(video->shows, 1) << "one video per chest";
    EXPECT_EQ(completed, 0) << "the skip did not close the screen under the video";

    // The first video still owns the chest: its completion unlocks the last theme and reports done
    // once, despite the presses in between.
    video->completed();
    RunSeconds(10.0);
    EXPECT_EQ(ThemeManager::themesToUnlockChest(), 0);
    EXPECT_EQ(completed, 1);
}

TEST_F(UIChestTest, WithEveryChestThemeUnlockedNothingIsShown) {
    manager->packs[1]->Unlock();
    manager->packs[2]->Unlock();
    UIChest* chest = Build();
    chest->Show(500, [this] { ++completed; }, 6.0f);
    // Just short of the 6 s delay; the next second passes it. Even with nothing to show, the
    // caller is answered only after the wait.
    RunSeconds(5.5);
    EXPECT_EQ(completed, 0) << "the chest waits its delay first";
    RunSeconds(1.0);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(chest->isVisible());
    EXPECT_FLOAT_EQ(StoredProgress(), -1.0f) << "the stored progress is not touched";
}

TEST_F(UIChestTest, ATouchDuringTheWaitShowsTheChestAtOnce) {
    UIChest* chest = Build();
    chest->Show(500, [this] { ++completed; }, 6.0f);
    RunSeconds(1.0);
    EXPECT_FALSE(chest->isVisible());
    // The tap comes 1 s into a 6 s wait, so only the touch can have brought the chest up.
    Tap({300, 300});
    Tick();
    EXPECT_TRUE(chest->isVisible());
    EXPECT_EQ(chest->progressTextField->text, "+500");
}

TEST_F(UIChestTest, ZeroOrMissingThresholdsFillTheBarInsteadOfFailing) {
    manager->packs[1]->Unlock();
    DataStorage::SetFloat(UIChest::KEY_PROGRESS, 0.3f, false);
    values->strings["scoreForChests"] = "0";
    UIChest* chest = Build();
    // A zero is a valid integer and stays in the list, so it reaches the progress rule as a real
    // threshold.
    ASSERT_EQ(chest->scoresForChests, (std::vector<int>{0}));
    ShowAndSettle(chest, 10);
    EXPECT_FLOAT_EQ(chest->progress, 1.0f);
    EXPECT_TRUE(chest->panelCollect->gameObject()->activeInHierarchy());

    chest->scoresForChests.clear();
    // Closes the first full chest so that the screen can be shown again.
    chest->buttonSkip->onClick();
    RunSeconds(3.0);
    // The full bar set the stored progress back to 0, so the starting value is written once more.
    DataStorage::SetFloat(UIChest::KEY_PROGRESS, 0.3f, false);
    ShowAndSettle(chest, 10);
    EXPECT_FLOAT_EQ(chest->progress, 1.0f) << "an empty list fills the bar too";
}

TEST_F(UIChestTest, AForcedChestOpensWithoutAVideoAndKeepsTheStoredProgress) {
    DataStorage::SetFloat(UIChest::KEY_PROGRESS, 0.4f, false);
    // A chest that needed a video could not open now, so the unlocked theme shows that a forced
    // one does not ask for it.
    video->available = false;
    UIChest* chest = Build();
    chest->ShowForced([this] { ++completed; });
    RunSeconds(10.0);

    EXPECT_EQ(video->shows, 0);
    EXPECT_EQ(ThemeManager::themesToUnlockChest(), 1);
    EXPECT_FLOAT_EQ(StoredProgress(), 0.4f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(chest->isVisible());
}

// Works in screen coordinates, so rectangles under different parents and anchors can be compared
// directly.
engine::Vector2 Centre(const uikit::RectTransform* rect) {
    const render::Rect r = rect->screenRect();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

TEST_F(UIChestTest, TheChestMovesFromTheSmallSpotToTheLargeOneWithoutAJump) {
    UIChest* chest = Build();
    chest->ShowForced(nullptr);
    // Measured before a single frame has run, because a jump would show in the very first
    // position.
    const engine::Vector2 start = Centre(chest->chestImgRT);
    const engine::Vector2 small = Centre(chest->smallChestRT);
    EXPECT_NEAR(start.x, small.x, 0.5f);
    EXPECT_NEAR(start.y, small.y, 0.5f) << "it leaves from where the small chest was";
    EXPECT_NEAR(chest->chestImgRT->screenRect().width, chest->smallChestRT->screenRect().width, 0.5f)
        << "and at the small chest's size";
    // The picture already belongs to the large spot while it is still drawn at the small one, so
    // its position and size must be converted when the parent changes.
    EXPECT_EQ(chest->chestImgRT->transform()->parent(), chest->bigChestRT->transform());

    // Just over a second, by which time the move has to be finished.
    RunSeconds(1.05);
    const engine::Vector2 end = Centre(chest->chestImgRT);
    const engine::Vector2 big = Centre(chest->bigChestRT);
    EXPECT_NEAR(end.x, big.x, 0.5f);
    EXPECT_NEAR(end.y, big.y, 0.5f) << "and lands on the large spot's centre";
}

TEST_F(UIChestTest, BadStoredValuesFallBackToDefaults) {
    // 57 is past the end of the chest pictures and 7.5 is outside the 0 to 1 range of progress.
    DataStorage::SetInt(UIChest::KEY_CURRENT_CHEST_SPRITE, 57, false);
    DataStorage::SetFloat(UIChest::KEY_PROGRESS, 7.5f, false);
    UIChest* chest = Build();
    EXPECT_GE(chest->currentChestSprite, 0);
    EXPECT_LT(chest->currentChestSprite, static_cast<int>(chest->chestSprites.size()));
    ShowAndSettle(chest, 10);
    // Had 7.5 been cut down to 1, the result would not be 0.8; only a start from 0 under the
    // first-games rule gives that.
    EXPECT_NEAR(StoredProgress(), 0.8f, 1e-5f) << "read as 0: the first game's rule applies";
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "UIChest"));
}

}  // namespace
