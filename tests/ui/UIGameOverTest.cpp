/*
 * Runs the end-of-game screen headless and checks its timed entry and exit, its text lines and the
 * game mode it leaves for the next game. The fixture puts a recording root in place of the real
 * one and a counter in place of the game scene's loader. The tests then open the screen, call the
 * button handlers directly and advance simulated time, to tell the effects that come at once from
 * those that wait for the exit animation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/SceneManager.h"
#include "modes/ModesWorld.h"
#include "render/ui/Button.h"
#include "render/ui/Graphic.h"
#include "render/ui/UIObjects.h"
#include "storage/DataStorage.h"
#include "ui/GameSceneManager.h"
#include "ui/screens/UIGameOver.h"

namespace {

// Notes the screen requests the game-over screen makes of the root.
class NavigationUI : public UIRoot {
public:
    // The two values of the flag give different texts, so comparing the list also checks where the
    // store was opened from.
    void ShowStore(bool fromMainMenu) override { calls.push_back(fromMainMenu ? "store(menu)" : "store"); }
    void ShowLeaderboardMenu() override { calls.push_back("leaderboard"); }
    std::vector<std::string> calls;
};

// A headless game scene with the game-over screen built under a canvas; reloading the
// game scene is counted instead of building it.
class UIGameOverTest : public ModesWorld {
protected:
    void SetUp() override {
        ModesWorld::SetUp();
        BuildScene();
        navigation = engine::GameObject::Create("NavigationUI")->AddComponent<NavigationUI>();
        engine::SceneManager::Register(GameSceneManager::GAME_SCENE_INDEX, [this] { ++gameSceneLoads; });
        screen = BuildGameOverScreen(uikit::CreateCanvas("UI")->GetComponent<uikit::RectTransform>());
        Tick();
    }

    void Show(const std::string& text) {
        screen->Show([this] { ++shownCalls; }, text);
    }
    bool buttonsEnabled() const { return screen->button->interactable; }

    NavigationUI* navigation = nullptr;
    UIGameOver* screen = nullptr;
    int gameSceneLoads = 0;
    int shownCalls = 0;
};

TEST_F(UIGameOverTest, ShowsTheTitleAndEnablesTheButtonsOnceTheEntryHasPlayed) {
    EXPECT_FALSE(screen->isVisible());
    Show("GAME OVER");
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(screen->label->text, "GAME OVER");
    EXPECT_FALSE(buttonsEnabled()) << "no press while the screen comes in";
    EXPECT_EQ(shownCalls, 0);
    // 0.6 s outlasts the entry, so by now the buttons are live and the callback given to Show has
    // run once.
    RunSeconds(0.6);
    EXPECT_TRUE(buttonsEnabled());
    EXPECT_EQ(shownCalls, 1);
    EXPECT_FALSE(screen->uiStickerNewTheme->activeSelf());

    // The screen is still up here, yet a second Show plays the entry again and runs its own
    // callback, which takes the count to 2.
    Show("");
    RunSeconds(0.6);
    EXPECT_EQ(screen->label->text, "GAME OVER") << "an empty title keeps the last one";
    EXPECT_EQ(shownCalls, 2);
}

// The play button sits over the tower: while it waits greyed for the entry to end,
// the field must not show through it.
TEST_F(UIGameOverTest, GreyedPlayButtonStaysOpaqueOverTheTower) {
    Show("GAME OVER");
    Tick();
    ASSERT_FALSE(buttonsEnabled());
    const uikit::Graphic* face = screen->button->targetGraphic.get();
    ASSERT_NE(face, nullptr);
    // Alpha is taken from the product of the face's own colour and the button's tint, because
    // either factor below 1 would let the tower through.
    EXPECT_FLOAT_EQ((face->color * face->tint).a, 1.0f);
    EXPECT_NE(face->tint, engine::Color::white()) << "yet it reads as greyed";
    RunSeconds(0.6);
    ASSERT_TRUE(buttonsEnabled());
    // White is the neutral factor: the face is back to its own colour.
    EXPECT_EQ(face->tint, engine::Color::white());
}

TEST_F(UIGameOverTest, ScoreAndLevelLines) {
    screen->SetScore(120, 4500);
    screen->SetLevel(7);
    EXPECT_EQ(screen->textLabelScoreLast->text, "LAST SCORE: 120");
    EXPECT_EQ(screen->textLabelScoreBest->text, "BEST SCORE: 4500");
    EXPECT_EQ(screen->progressLevelCurrent->text, "PLAY LEVEL 7");
}

TEST_F(UIGameOverTest, TheNextGameFromThisScreenIsClassic) {
    // Leaves classic first, and asserts it, so that the return to classic below can come from Show
    // alone.
    manager->SetModeLevel(Zentro::DateTime{});
    ASSERT_FALSE(manager->isClassic());
    Show("COMPLETED");
    EXPECT_FALSE(screen->isClassic) << "remembers the finished game";
    EXPECT_TRUE(manager->isClassic());
    // The mode must be stored as well as set on the manager: 0 stands for classic, and playing a
    // day stores 1. The -1 matches neither.
    EXPECT_EQ(Zentro::DataStorage::GetInt(GameplayManager::STORAGE_KEY_GAME_MODE, false, -1), 0);
}

TEST_F(UIGameOverTest, RestartIsIgnoredWhileTheScreenComesInThenReloadsTheGameAfterTheExit) {
    Show("GAME OVER");
    // Calling the handler goes round the button's interactable flag, so the screen itself has to
    // refuse the press. No load follows after 0.6 s, which shows the press is dropped and not kept
    // for later.
    screen->OnRestartClicked();
    RunSeconds(0.6);
    EXPECT_EQ(gameSceneLoads, 0) << "pressed during the entry animation";
    EXPECT_TRUE(screen->isVisible());

    // Once accepted, a press disables the buttons in the same call, while the load waits for the
    // fade: none after one tick, one within 0.5 s.
    screen->OnRestartClicked();
    EXPECT_FALSE(buttonsEnabled());
    Tick();
    EXPECT_TRUE(screen->isVisible()) << "still fading out";
    EXPECT_EQ(gameSceneLoads, 0);
    RunSeconds(0.5);
    EXPECT_TRUE(GameplayManager::startNewGame);
    EXPECT_EQ(gameSceneLoads, 1);
}

TEST_F(UIGameOverTest, StoreHidesFirstAndLeaderboardOpensAtOnce) {
    Show("GAME OVER");
    RunSeconds(0.6);
    screen->OnLeaderboardClicked();
    EXPECT_EQ(navigation->calls, std::vector<std::string>{"leaderboard"});
    EXPECT_TRUE(screen->isVisible());

    screen->OnStoreClicked();
    EXPECT_EQ(navigation->calls.size(), 1u) << "the store waits for the exit";
    RunSeconds(0.5);
    // The plain "store" means that ShowStore received false, so not from the main menu.
    EXPECT_EQ(navigation->calls, (std::vector<std::string>{"leaderboard", "store"}));
    EXPECT_FALSE(screen->isVisible());
}

TEST_F(UIGameOverTest, PlayingADayReloadsTheGameInTheLevelsMode) {
    Show("GAME OVER");
    RunSeconds(0.6);
    // The default date serves because the test reads only the load count and the stored mode,
    // which Show had just set back to classic.
    screen->OnPlayDay(Zentro::DateTime{});
    RunSeconds(0.5);
    EXPECT_EQ(gameSceneLoads, 1);
    EXPECT_EQ(Zentro::DataStorage::GetInt(GameplayManager::STORAGE_KEY_GAME_MODE, false, -1), 1);
}

}  // namespace
