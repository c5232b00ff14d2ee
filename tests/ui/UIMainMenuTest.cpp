#include <gtest/gtest.h>

#include "ui/MenusGameWorld.h"
#include "ui/screens/UIMainMenu.h"
#include "ui/sound/BackgroundSound.h"

namespace {

using UIMainMenuTest = MenusGameTest;

TEST_F(UIMainMenuTest, ShowsScoresAndLevelAndHidesEntriesWithoutScreens) {
    UIMainMenu* menu = BuildMainMenuScreen(canvas);
    menu->SetScore(12, 40);
    menu->SetLevel(3);
    EXPECT_EQ(menu->textFieldScore->text, "LAST SCORE: 12");
    EXPECT_EQ(menu->textFieldScoreBest->text, "BEST SCORE: 40");
    EXPECT_EQ(menu->progressLevelCurrent->text, "PLAY LEVEL 3");
    menu->Show();
    RunSeconds(0.5);
    EXPECT_FALSE(menu->buttonStore->gameObject()->activeSelf());
    EXPECT_FALSE(menu->buttonLeaderboard->gameObject()->activeSelf());
    EXPECT_FALSE(menu->uiWidgetDaily);
}

TEST_F(UIMainMenuTest, PlayWaitsForTheMenuThenStartsOneClassicGame) {
    UIMainMenu* menu = BuildMainMenuScreen(canvas);
    menu->Show();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(menu->buttonPlayClassic->interactable);
    menu->OnPlayClassicClicked();
    RunSeconds(0.5);
    EXPECT_EQ(countingMode->starts, 0);
    ASSERT_TRUE(menu->buttonPlayClassic->interactable);

    menu->OnPlayClassicClicked();
    menu->OnPlayClassicClicked();
    EXPECT_FALSE(menu->buttonPlayClassic->interactable);
    EXPECT_EQ(manager->gameModeActive.get(), countingMode);
    RunSeconds(0.4);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(countingMode->starts, 1);
    EXPECT_TRUE(BackgroundSound::isGameplay);
}

// The menu frames the tower high; Play brings it down over 0.8 s while the menu itself
// fades out in 0.25 s. A game started at the fade's end would find the top brick still
// above the loss line and be lost before the player touched it.
TEST_F(UIMainMenuTest, PlayStartsTheGameOnlyOnceTheTowerIsFramed) {
    engine::Handle<Figure> top(MakeTowerBrick({-0.1f, kSpawnY + 1.0f, -0.1f}));
    UIMainMenu* menu = BuildMainMenuScreen(canvas);
    menu->Show();
    RunSeconds(0.5);
    menu->OnPlayClassicClicked();
    RunSeconds(0.4);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(manager->isViewMoving());
    EXPECT_EQ(countingMode->starts, 0) << "the tower is still on its way down";

    RunSeconds(0.5);
    ASSERT_EQ(countingMode->starts, 1);
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->transform()->position().y, GameplayManager::DEFAULT_VIEW_Y, 0.05f);
    RunSeconds(0.5);
    EXPECT_FALSE(manager->completed) << "the new game was lost at its start";
    EXPECT_TRUE(countingMode->isGameInProgress);
}

}  // namespace
