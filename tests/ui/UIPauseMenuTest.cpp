/*
 * Checks the pause menu's fades and that a press takes effect once and only while the menu stands
 * still. The tests show the menu, press during or after a fade, and then read the manager, the
 * scene loads and the counters of the counting game mode.
 */
#include <gtest/gtest.h>

#include "engine/SceneManager.h"
#include "ui/MenusGameWorld.h"
#include "ui/screens/UIPauseMenu.h"
#include "ui/sound/BackgroundSound.h"

namespace {

using UIPauseMenuTest = MenusGameTest;

TEST_F(UIPauseMenuTest, FadesInAndTakesPressesOnlyWhenStill) {
    UIPauseMenu* pause = BuildPauseMenuScreen(canvas);
    EXPECT_FALSE(pause->isVisible());
    int shown = 0;
    pause->Show([&] { ++shown; });
    EXPECT_TRUE(pause->isVisible());
    RunSeconds(0.15);
    EXPECT_GT(pause->canvasGroup->alpha, 0.0f);
    EXPECT_LT(pause->canvasGroup->alpha, 1.0f);
    // A press during the fade is ignored.
    pause->OnResumeClicked();
    // This makes 0.35 s in all, past the end of the fade. The menu is still up, so the early press
    // was not held back and carried out now.
    RunSeconds(0.2);
    EXPECT_EQ(shown, 1);
    EXPECT_FLOAT_EQ(pause->canvasGroup->alpha, 1.0f);
    EXPECT_TRUE(pause->isVisible());
    EXPECT_EQ(root->gameplayUIs, 0);
}

TEST_F(UIPauseMenuTest, ResumePressedTwiceResumesOnce) {
    manager->Pause(true);
    UIPauseMenu* pause = BuildPauseMenuScreen(canvas);
    pause->Show(nullptr);
    RunSeconds(0.4);
    pause->OnResumeClicked();
    RunSeconds(0.1);
    pause->OnResumeClicked();
    // Halfway through the fade the game is still paused, though the sound has already gone back to
    // its gameplay state.
    EXPECT_TRUE(manager->paused);
    EXPECT_TRUE(BackgroundSound::isGameplay);
    // A second press would have restarted the 0.2 s fade.
    RunSeconds(0.12);
    // 0.1 + 0.12 = 0.22 s since the first press, which is past its 0.2 s fade, but only 0.12 s
    // into a fade restarted by the second.
    EXPECT_FALSE(pause->isVisible());
    EXPECT_FALSE(manager->paused);
    EXPECT_EQ(root->gameplayUIs, 1);
}

TEST_F(UIPauseMenuTest, MainMenuDiscardsTheSaveAndReloadsTheScene) {
    int loads = 0;
    engine::SceneManager::Register(1, [&] { ++loads; });
    // Set to true beforehand, so that the false at the end proves the menu cleared it.
    GameplayManager::startNewGame = true;
    UIPauseMenu* pause = BuildPauseMenuScreen(canvas);
    pause->Show(nullptr);
    RunSeconds(0.4);
    pause->OnMainMenuClicked();
    pause->OnMainMenuClicked();
    RunSeconds(0.1);
    EXPECT_EQ(loads, 0);
    RunSeconds(0.2);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(CountingMode::deletes, 1);
    EXPECT_EQ(CountingMode::breaks, 1);
    EXPECT_FALSE(GameplayManager::startNewGame);
}

}  // namespace
