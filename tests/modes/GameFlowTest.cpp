/*
 * Drives the classic mode through the turns of a game's life: first frame, new game, resume,
 * accepted loss and abandonment. One helper stores a save text before the scene is built, so the
 * first Tick finds it; the other builds the scene first and lets SaveState write. The tests read
 * the outcome from the mode, the manager, UserProgress and the call counters of the recording UI.
 */
#include "ModesWorld.h"
#include "modes/GameSate.h"

namespace {

class GameFlowTest : public ModesWorld {
protected:
    void SetUp() override {
        // values is null until OpenStores creates it, so the base set-up has to come before the
        // config texts.
        ModesWorld::SetUp();
        values->strings["balance"] = "m";
        // The speed is 0.1 from score 0 and 0.3 from score 100, so a reset game (score 0) can be
        // told from a resumed one (score 120).
        values->strings["cfg_medium"] =
            R"({"figures":[{"n":"Single","w":1,"l":-1}],"tower":[{"sc":0,"sp":0.1},{"sc":100,"sp":0.3}]})";
    }

    // What an earlier run left: a small tower, a figure in the hand, a score of 120.
    static void StoreEarlierGame() {
        GameSate state;
        state.score = 120;
        state.scoreCombo = 3;
        Figure::FigureState figure;
        figure.position = {0.0f, -1.5f, 0.0f};
        figure.colorIndex = 2;
        figure.bricks = {{0.1f, 0.0f, 0.1f, 0.0f}};
        // A record without bricks is no figure and is skipped.
        state.figures = {figure, figure, Figure::FigureState{}};
        state.figures[1].position.y = -1.3f;
        state.figureActive = figure;
        state.figureActive.position.y = kSpawnY;
        Zentro::DataStorage::SetString(GameModeClassic::SAVED_STATE, state.ToJson(), false);
    }

    // The figure in the hand is needed: SaveState writes nothing while the hand is empty. A failed
    // ASSERT here only leaves the helper, and the calling test runs on.
    void SaveAGame() {
        BuildScene(60);
        Tick();
        Figure* active = MakeFigure(container->transform(), {0.0f, kSpawnY, 0.0f}, {{-0.1f, 0.0f, -0.1f}}, 1);
        active->SetActive();
        manager->figureActive = active;
        UserProgress::SetScore(120);
        mode->SaveState();
        ASSERT_TRUE(mode->saveGameAvailable());
    }
};

TEST_F(GameFlowTest, NewGameStartsFromScoreZeroAtTheFirstSpeed) {
    BuildScene(60);
    UserProgress::SetScore(150);
    mode->StartNewGame();
    EXPECT_TRUE(mode->isGameInProgress);
    EXPECT_EQ(UserProgress::score(), 0);
    EXPECT_EQ(UserProgress::scoreBest(), 150);
    EXPECT_FLOAT_EQ(manager->speed, 0.1f) << "not the speed the last game had reached";
    ASSERT_FALSE(ui->progresses.empty());
}

TEST_F(GameFlowTest, FirstFrameWithoutASavedGameShowsTheMainMenu) {
    BuildScene(60);
    Tick();
    EXPECT_EQ(ui->mainMenus, 1);
    EXPECT_EQ(ui->pauseMenus, 0);
    EXPECT_TRUE(manager->paused);
    EXPECT_FALSE(mode->isGameInProgress);
}

TEST_F(GameFlowTest, FirstFrameWithASavedGameResumesItUnderThePauseMenu) {
    StoreEarlierGame();
    BuildScene(60);
    Tick();
    EXPECT_EQ(ui->pauseMenus, 1);
    EXPECT_EQ(ui->gameplays, 1);
    EXPECT_EQ(ui->mainMenus, 0);
    EXPECT_TRUE(manager->paused);
    EXPECT_TRUE(mode->isGameInProgress);
    EXPECT_EQ(UserProgress::score(), 120);
    EXPECT_EQ(manager->scoreCombo, 3);
    EXPECT_FLOAT_EQ(manager->speed, 0.3f) << "the resumed game goes on at its score's speed";
    ASSERT_FALSE(ui->scores.empty());
    EXPECT_EQ(ui->scores.back().score, 120);
    // Two tower records plus the hand make 3; the record without bricks adds none, and the 60
    // figures of the scene are gone.
    EXPECT_EQ(SceneFigures().size(), 3u) << "the saved tower and hand replace the scene's own";
    ASSERT_TRUE(manager->figureActive);
    EXPECT_TRUE(manager->figureActive->waitForDrop());
}

TEST_F(GameFlowTest, ANewGameOverASavedOneKeepsTheRestoredHand) {
    StoreEarlierGame();
    BuildScene(60);
    Tick();
    manager->StartNewGame();
    ASSERT_TRUE(manager->figureActive);
    EXPECT_TRUE(manager->figureActive->waitForDrop());
    EXPECT_NEAR(manager->figureActive->transform()->position().y, kSpawnY, 1e-4f);
    int waiting = 0;
    for (Figure* figure : SceneFigures()) waiting += figure->waitForDrop() ? 1 : 0;
    EXPECT_EQ(waiting, 1) << "only one figure may wait in the hand";
}

TEST_F(GameFlowTest, AcceptedGameOverDeletesTheSavedGame) {
    SaveAGame();
    mode->LooseGameConfirm();
    EXPECT_FALSE(mode->isGameInProgress);
    EXPECT_TRUE(manager->completed);
    EXPECT_FALSE(mode->saveGameAvailable());
    EXPECT_FALSE(engine::StoredSettings::Instance().HasKey(GameModeClassic::SAVED_STATE));
    // The Tick in SaveAGame found no save and has already opened the main menu, so OnStart is
    // measured against the count so far.
    int menus = ui->mainMenus;
    mode->OnStart();
    EXPECT_EQ(ui->mainMenus, menus + 1);
    EXPECT_EQ(ui->pauseMenus, 0);
}

TEST_F(GameFlowTest, AbandonedGameEndsButKeepsItsSaveForTheManagerToDrop) {
    SaveAGame();
    // Set by hand: the first frame stopped at the main menu, so no game is in progress yet.
    mode->isGameInProgress = true;
    mode->BreakLevel();
    EXPECT_FALSE(mode->isGameInProgress);
    EXPECT_TRUE(manager->completed);
    EXPECT_TRUE(mode->saveGameAvailable());
    manager->DeleteSave();
    EXPECT_FALSE(mode->saveGameAvailable());
}

}  // namespace
