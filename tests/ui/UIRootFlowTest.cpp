/*
 * Checks how the root moves between its full screens: pausing, the continue offer after a loss,
 * the chest, the game over and the end of the tutorial. Most tests hand Loose or Win callbacks
 * that write a name into a shared list, then compare that list with the screens visible at the
 * same moment. This separates what the root decides within the call from what it shows after a
 * delay. Other tests leave the screens out, to check that a flow still reaches its callback
 * without them.
 */
#include <gtest/gtest.h>

#include "render/ui/Button.h"
#include "ui/BuildUIRoot.h"
#include "ui/hud/CheerfulCallouts.h"
#include "ui/hud/UIGameProgress.h"
#include "ui/screens/UIAdsToContinue.h"
#include "ui/screens/UIChest.h"
#include "ui/screens/UIGameOver.h"
#include "ui/screens/UIMainMenu.h"
#include "ui/screens/UIPauseMenu.h"
#include "UIRootWorld.h"

namespace {

class UIRootFlowTest : public UIRootWorld {
protected:
    void MakeRootWithScreens() {
        MakeRoot([](UIRootScreens& r, uikit::RectTransform* parent) {
            r.mainMenu = BuildMainMenuScreen(parent);
            r.pauseMenu = BuildPauseMenuScreen(parent);
            r.adsToContinue = BuildAdsToContinueScreen(parent);
            r.gameOver = BuildGameOverScreen(parent);
            r.uiChest = BuildChestScreen(parent);
        });
        // Hides the wired screens, so a test starts with nothing covering the game. The head-up
        // display goes on, since the loss and win tests check that it disappears.
        for (engine::Component* screen : std::initializer_list<engine::Component*>{
                 root->mainMenu.get(), root->pauseMenu.get(), root->adsToContinue.get(), root->gameOver.get(),
                 root->uiChest.get()}) {
            screen->gameObject()->SetActive(false);
        }
        root->gameplayStatsCanvasGroup->gameObject()->SetActive(true);
    }
};

TEST_F(UIRootFlowTest, PauseMenuStaysAwayWhileAFullScreenCovers) {
    MakeRootWithScreens();
    struct Case {
        const char* name;
        std::function<engine::Component*()> screen;
    };
    const Case cases[] = {
        {"game over", [this] { return root->gameOver.get(); }},
        {"main menu", [this] { return root->mainMenu.get(); }},
        {"continue offer", [this] { return root->adsToContinue.get(); }},
        {"chest", [this] { return root->uiChest.get(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.screen()->gameObject()->SetActive(true);
        root->ShowPauseMenu();
        Tick();
        EXPECT_FALSE(root->pauseMenu->isVisible());
        // Taken down again so the next row tests one screen alone, and so that nothing covers the
        // final call after the loop.
        c.screen()->gameObject()->SetActive(false);
    }
    root->ShowPauseMenu();
    EXPECT_TRUE(root->pauseMenu->isVisible()) << "with nothing covering, the menu shows";
}

TEST_F(UIRootFlowTest, PauseButtonOpensThePauseMenu) {
    MakeRootWithScreens();
    root->buttonPause->onClick();
    EXPECT_TRUE(root->pauseMenu->isVisible());
}

TEST_F(UIRootFlowTest, LossAfterAUsedContinueGoesStraightToTheGameOver) {
    MakeRootWithScreens();
    // With the continue already spent, Loose must skip the offer. The flag is static, and the base
    // fixture clears it before and after the test.
    GameplayManager::isContinueUsed = true;
    root->Loose(40, Record("continue"), Record("gameover"), false);
    // No time has been advanced, so the callback and the change of screens both happen inside
    // Loose.
    EXPECT_EQ(calls, std::vector<std::string>{"gameover"});
    EXPECT_FALSE(root->adsToContinue->isVisible());
    EXPECT_FALSE(HudShown());
    EXPECT_TRUE(root->gameOver->isVisible());
}

// Without a theme left to win, the chest gives way to the game over once its delay ends.
TEST_F(UIRootFlowTest, LossAfterAUsedContinueGoesThroughTheChestWhenTheModeHasOne) {
    MakeRootWithScreens();
    GameplayManager::isContinueUsed = true;
    root->Loose(40, Record("continue"), Record("gameover"), true);
    // The game-over callback runs at once here too; it is the screen that waits for the chest's
    // delay.
    EXPECT_EQ(calls, std::vector<std::string>{"gameover"});
    EXPECT_FALSE(root->adsToContinue->isVisible());
    // The first check falls half a second before the delay ends, and the next one half a second
    // after it.
    RunSeconds(UIRootScreens::GAME_OVER_CHEST_DELAY - 0.5);
    EXPECT_FALSE(root->gameOver->isVisible()) << "the chest's wait is not cut short";
    RunSeconds(1.0);
    EXPECT_TRUE(root->gameOver->isVisible());
    ASSERT_TRUE(root->gameOver->label);
    EXPECT_EQ(root->gameOver->label->text, "GAME OVER");
}

TEST_F(UIRootFlowTest, FirstLossOffersAContinueAndADeclineEndsTheGame) {
    MakeRootWithScreens();
    root->Loose(40, Record("continue"), Record("gameover"), false);
    EXPECT_TRUE(root->adsToContinue->isVisible());
    EXPECT_TRUE(calls.empty()) << "nothing is decided while the offer runs";
    EXPECT_FALSE(root->gameOver->isVisible());
    // The two extra seconds leave room for whatever follows the countdown. The list then holds one
    // "gameover" and no "continue", so running out counts as a decline and is reported once.
    RunSeconds(UIAdsToContinue::DURATION + 2.0);
    EXPECT_EQ(calls, std::vector<std::string>{"gameover"}) << "a run-out countdown declines once";
    EXPECT_FALSE(HudShown());
    EXPECT_TRUE(root->gameOver->isVisible());
}

TEST_F(UIRootFlowTest, WinShowsTheCompletedGameOver) {
    MakeRootWithScreens();
    root->Win(70, Record("gameover"));
    EXPECT_EQ(calls, std::vector<std::string>{"gameover"});
    EXPECT_TRUE(root->gameOver->isVisible());
    EXPECT_FALSE(HudShown());
}

TEST_F(UIRootFlowTest, MissingScreensAreSkippedAndTheLossStillEnds) {
    // Without a wiring function the root has its head-up display but none of the full screens.
    // Even when asked for the chest, Loose must then report the end at once, or the game would
    // wait for a screen that cannot come.
    MakeRoot();
    root->Loose(10, Record("continue"), Record("gameover"), true);
    EXPECT_EQ(calls, std::vector<std::string>{"gameover"});
    int done = 0;
    // The level-up and final-crush calls must run their callbacks at once when they have no
    // screen. Each adds one, which gives 2.
    root->ShowLevelUp([&done] { ++done; });
    root->ShowFinalCrush([&done](float) { ++done; }, nullptr);
    EXPECT_EQ(done, 2);
}

TEST_F(UIRootFlowTest, TutorialCompletionFadesTheHeadUpDisplayIn) {
    MakeRoot();
    root->HideGameplayUI();
    root->buttonPause->gameObject()->SetActive(false);
    // A step short of completion leaves the display hidden; the completed step below brings it
    // back.
    root->OnStepChanged(static_cast<int>(GameplayManager::FtueStep::Drop));
    EXPECT_FALSE(HudShown());
    root->OnStepChanged(static_cast<int>(GameplayManager::FtueStep::Completed));
    EXPECT_TRUE(HudShown());
    EXPECT_TRUE(root->buttonPause->gameObject()->activeSelf());
    // The display's object is active from the first moment but still transparent. HudShown reads
    // the active state, so alpha has to be checked separately.
    EXPECT_FLOAT_EQ(root->gameplayStatsCanvasGroup->alpha, 0.0f);
    RunSeconds(UIRootScreens::HUD_FADE_TIME + 0.05);
    EXPECT_FLOAT_EQ(root->gameplayStatsCanvasGroup->alpha, 1.0f);
}

TEST_F(UIRootFlowTest, BuiltInterfaceWiresEveryScreenAndStartsWithNoneShown) {
    // Uses the real builder instead of MakeRoot, so the fixture's root stays null and HudShown
    // cannot be used in this test.
    UIRootScreens* built = BuildUIRoot();
    Tick();
    EXPECT_EQ(UIRoot::main, built);
    ASSERT_TRUE(built->mainMenu && built->pauseMenu && built->gameOver && built->uiFtue && built->adsToContinue &&
                built->uiChest && built->uiLevelUp && built->uiFinalCrash && built->cheerfulCallouts &&
                built->uiGameProgress && built->uiLevelProgress);
    EXPECT_FALSE(built->IsScreenCovering());
    EXPECT_FALSE(built->pauseMenu->isVisible());
    EXPECT_FALSE(built->cheerfulCallouts->gameObject()->activeSelf());
}

}  // namespace
