#include <gtest/gtest.h>

#include "storage/DataStorage.h"

#include "modes/GameModeClassic.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "GameSceneWorld.h"
#include "ads/Ads.h"
#include "ads/IRewardedVideo.h"
#include "app/bot/ScreenAnswers.h"
#include "engine/Log.h"
#include "render/ui/Button.h"
#include "ui/UIRootScreens.h"
#include "ui/screens/UIAdsToContinue.h"
#include "ui/screens/UIChest.h"
#include "ui/screens/UIGameOver.h"
#include "ui/screens/UIMainMenu.h"
#include "ui/screens/UIPauseMenu.h"

namespace {

constexpr int kFramesPerMinute = 60 * 60;

// A rewarded source that is always ready and rewards every video it shows.
class RewardingVideo final : public Zentro::Ads::IRewardedVideo {
public:
    int shows = 0;
    bool isAvailable() const override { return true; }
    bool isLoading() const override { return false; }
    double lastRevenue() const override { return 0; }
    double bid() const override { return 0; }
    void Show(const std::string&, Zentro::Ads::AdCallback onShow, Zentro::Ads::AdCallback onShown,
              Zentro::Ads::AdCallback onCompleted, Zentro::Ads::AdFailedCallback,
              const Zentro::Ads::AnalyticsParams&) override {
        ++shows;
        if (onShow) onShow();
        if (onShown) onShown();
        if (onCompleted) onCompleted();
    }
    void Stop() override {}
    void Dispose() override {}
};

// The bot on the real scene with its screens, a player who has passed the tutorial
// starting the game: every screen line logged is kept in order.
class BotScreens : public GameSceneWorld {
protected:
    std::vector<std::string> screenLines;
    engine::Log::Sink previousSink;

    void SetUp() override {
        GameSceneWorld::SetUp();
        previousSink = engine::Log::SetCapture([this](engine::LogLevel, std::string_view message) {
            if (message.rfind("screen: ", 0) == 0) screenLines.emplace_back(message);
        });
    }
    void TearDown() override {
        engine::Log::SetCapture(std::move(previousSink));
        Zentro::Ads::Ads::ResetAll();
        GameSceneWorld::TearDown();
    }

    void StartAsReturningPlayer(bool withBot = true) {
        // A returning player: the game opens on the main menu rather than the tutorial.
        Zentro::DataStorage::SetInt(GameplayManager::FTUE_PASSED, 1, false);
        if (withBot) StartBot({0, nullptr, 1.0f, 6});
        LoadGameScene();
    }

    static bool PlayPressable() {
        return Root() && Root()->mainMenu->isVisible() &&
               app::bot::ScreenAnswers::Pressable(Root()->mainMenu->buttonPlayClassic.get());
    }

    static UIRootScreens* Root() { return dynamic_cast<UIRootScreens*>(UIRoot::main); }

    // Index of the first line at or after `from` that starts with `prefix`, or npos.
    size_t Find(std::string_view prefix, size_t from = 0) const {
        for (size_t i = from; i < screenLines.size(); ++i) {
            if (screenLines[i].rfind(prefix, 0) == 0) return i;
        }
        return std::string::npos;
    }
};

TEST_F(BotScreens, PlaysFromTheMainMenuThroughALossAndTheLostGameScreensIntoTheNextGame) {
    StartAsReturningPlayer();
    ASSERT_NE(Root(), nullptr) << "the game scene builds the screens' UIRoot";
    std::map<std::string, bool> seenVisible;
    bool secondGameRunning = false;
    for (int frame = 0; frame < 40 * kFramesPerMinute && !secondGameRunning; ++frame) {
        BotTick();
        UIRootScreens* root = Root();
        if (!root) continue;  // between scene loads
        seenVisible["main menu"] |= root->mainMenu->isVisible();
        seenVisible["continue offer"] |= root->adsToContinue->isVisible();
        seenVisible["chest"] |= root->uiChest->isVisible();
        seenVisible["game over"] |= root->gameOver->isVisible();
        secondGameRunning = bot->reports().size() == 1 && GameplayManager::isGameInProgress();
    }
    ASSERT_TRUE(secondGameRunning) << "no restart after one game within forty game minutes; "
                                   << ::testing::PrintToString(screenLines);
    for (const char* screen : {"main menu", "continue offer", "chest", "game over"}) {
        EXPECT_TRUE(seenVisible[screen]) << screen << " never visible";
    }

    const size_t menu = Find("screen: main menu shown");
    const size_t offer = Find("screen: continue offer shown", menu);
    const size_t declined = Find("screen: continue offer declined", offer);
    const size_t chest = Find("screen: chest shown", declined);
    const size_t over = Find("screen: game over shown (GAME OVER)", chest);
    ASSERT_NE(over, std::string::npos) << ::testing::PrintToString(screenLines);
    EXPECT_EQ(Find("screen: continue offer accepted"), std::string::npos) << "no video is ready, none is shown";

    // The restart left every lost-game screen behind and plays the next game.
    UIRootScreens* root = Root();
    EXPECT_FALSE(root->mainMenu->isVisible());
    EXPECT_FALSE(root->adsToContinue->isVisible());
    EXPECT_FALSE(root->uiChest->isVisible());
    EXPECT_FALSE(root->gameOver->isVisible());
    EXPECT_EQ(GameplayManager::gameId, bot->reports()[0].gameId + 1);
    EXPECT_GT(bot->reports()[0].score, 0);
    EXPECT_GT(bot->reports()[0].figures, 0);
}

TEST_F(BotScreens, ARestoredGameUnderThePauseMenuIsResumedNotRestarted) {
    StartAsReturningPlayer();
    // Play until the game has a few figures down, then load the scene again the way a
    // new start of the program does: the saved game comes back under the pause menu.
    // The game is only saved in a steady moment (no figure turning or flipping), so the
    // app is sent to the background until a save was written.
    bool saved = false;
    for (int frame = 0; frame < 5 * kFramesPerMinute && !saved; ++frame) {
        BotTick();
        const GameplayManager* manager = GameplayManager::main;
        if (GameplayManager::isGameInProgress() && manager->timeSpent > 10.0f && !manager->paused &&
            !manager->completed && manager->figureActive && manager->figureActive->waitForDrop()) {
            Zentro::DataStorage::DeleteKey(GameModeClassic::SAVED_STATE);
            engine().NotifyPause(true);
            saved = Zentro::DataStorage::HasKey(GameModeClassic::SAVED_STATE);
            if (!saved) engine().NotifyPause(false);
        }
    }
    ASSERT_TRUE(saved) << "no steady moment to save the game in";
    ASSERT_TRUE(GameplayManager::isGameInProgress());
    const int gameId = GameplayManager::gameId;
    const int score = UserProgress::score();
    // An earlier game of this run may have ended before a steady moment came.
    const size_t finishedBefore = bot->reports().size();
    screenLines.clear();
    LoadGameScene();
    bool resumed = false;
    for (int frame = 0; frame < 10 * 60 && !resumed; ++frame) {
        BotTick();
        resumed = Root() && !Root()->pauseMenu->isVisible() && GameplayManager::main &&
                  !GameplayManager::main->paused && GameplayManager::isGameInProgress();
    }
    ASSERT_TRUE(resumed);
    EXPECT_NE(Find("screen: pause menu shown"), std::string::npos) << ::testing::PrintToString(screenLines);
    EXPECT_EQ(GameplayManager::gameId, gameId) << "the same game goes on";
    EXPECT_GE(UserProgress::score(), score);
    EXPECT_EQ(bot->reports().size(), finishedBefore) << "a resumed game is no finished game";
}

TEST_F(BotScreens, WithAVideoReadyWatchesOneToContinueAndCollectsAFullChest) {
    auto video = std::make_shared<RewardingVideo>();
    Zentro::Ads::Ads::Add(video);
    // The bar is all but full, so this game's score fills it.
    Zentro::DataStorage::SetFloat(UIChest::KEY_PROGRESS, 0.99f, false);
    StartAsReturningPlayer();
    for (int frame = 0; frame < 40 * kFramesPerMinute && bot->reports().empty(); ++frame) BotTick();
    ASSERT_EQ(bot->reports().size(), 1u) << ::testing::PrintToString(screenLines);

    const size_t offer = Find("screen: continue offer shown");
    const size_t accepted = Find("screen: continue offer accepted", offer);
    ASSERT_NE(accepted, std::string::npos) << ::testing::PrintToString(screenLines);
    EXPECT_EQ(Find("screen: continue offer shown", offer + 1), std::string::npos) << "one continue per game";
    EXPECT_NE(Find("screen: game over shown (GAME OVER)", Find("screen: chest shown", accepted)), std::string::npos);
    EXPECT_EQ(video->shows, 2) << "one video to continue, one for the chest";
    EXPECT_EQ(Zentro::DataStorage::GetFloat(UIChest::KEY_PROGRESS, false, -1.0f), 0.0f) << "the full bar starts over";
}

// The bot's press lands where the player sees the button: on its centre, in the
// screen coordinates the pointer uses.
TEST_F(BotScreens, TapsTheCentreOfTheButtonItChooses) {
    StartAsReturningPlayer(false);
    for (int frame = 0; frame < 120 && !PlayPressable(); ++frame) Tick();
    ASSERT_TRUE(PlayPressable()) << "the main menu's play button never became pressable";
    uikit::Button& play = *Root()->mainMenu->buttonPlayClassic;
    app::bot::ScreenAnswers answers;
    const std::optional<engine::Vector2> tap = answers.NextTap(*Root());
    ASSERT_TRUE(tap.has_value());
    EXPECT_TRUE(play.GetComponent<uikit::RectTransform>()->Contains(*tap));
}

}  // namespace

