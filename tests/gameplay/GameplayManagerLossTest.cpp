/*
 * Checks the way from a lost game to its continue or its end, and the saving on pause and quit.
 * The fixture starts a game past the tutorial; Lose declares the loss and waits until the screens
 * have been asked, and a test then answers through the callback the ui object holds. Continue and
 * boost both clear figures from the middle of the tower, which is read back as a set of layer
 * indexes.
 */
#include <set>
#include <string>

#include "GameplayManagerWorld.h"

namespace {

class LossFlowTest : public GameplayManagerWorld {
protected:
    // The tutorial is passed before the game starts, because a tutorial game is not saved on
    // pause. The step lets the manager start before it is asked for a game.
    void SetUp() override {
        GameplayManagerWorld::SetUp();
        PassTutorial();
        MakeManager();
        Step(1);
        manager->StartNewGame();
    }

    // A column of single bricks, one figure per layer, lowest first.
    std::vector<engine::Handle<Figure>> MakeColumn(int figures) {
        // Handles, because the clearing destroys some of these figures and the test must still be
        // able to ask which.
        std::vector<engine::Handle<Figure>> column;
        for (int k = 0; k < figures; ++k) column.emplace_back(MakeTowerBrick({-0.1f, LayerCentre(k), -0.1f}));
        return column;
    }

    // Index and layer are the same here, as MakeColumn adds one figure per layer from the bottom
    // up.
    static std::set<int> Removed(const std::vector<engine::Handle<Figure>>& column) {
        std::set<int> removed;
        for (size_t i = 0; i < column.size(); ++i) {
            if (!Alive(column[i])) removed.insert(static_cast<int>(i));
        }
        return removed;
    }

    // The loss as the tower check declares it, up to the screens' question.
    void Lose() {
        manager->LooseGame();
        RunSeconds(0.7, kStep);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(ui->losses, 1);
    }
};

struct ClearingCase {
    const char* name;
    bool fromContinue;
    int figures;
    std::set<int> removed;
};

class ClearingTest : public LossFlowTest, public ::testing::WithParamInterface<ClearingCase> {};

TEST_P(ClearingTest, RemovesTheMiddleOfTheVisibleTower) {
    const ClearingCase& c = GetParam();
    std::vector<engine::Handle<Figure>> column = MakeColumn(c.figures);
    Step(1);
    int completions = 0;
    if (c.fromContinue) {
        // The loss came right after a drop, before the next figure was handed out.
        manager->eventDrop();
        Lose();
        ui->continueCallback();
    } else {
        manager->Boost([&] { ++completions; });
    }
    RunSeconds(1.5, kStep);
    // Read while only the clearing has had time to act; the longer run below brings play back or
    // reports completion.
    EXPECT_EQ(Removed(column), c.removed);

    RunSeconds(5.0, kStep);
    if (c.fromContinue) {
        EXPECT_FALSE(manager->completed) << "play comes back after the continue";
        EXPECT_TRUE(GameplayManager::isContinueUsed);
        EXPECT_EQ(ui->hiddenPauseMenus, 1);
        ASSERT_TRUE(manager->figureActive);
        EXPECT_TRUE(manager->figureActive->waitForDrop()) << "a new figure in the hand";
    } else {
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(GameplayManager::isContinueUsed);
    }
}

// Of 12 layers the continue takes the middle six, 3 to 8, and leaves three at each end; the boost
// takes 5 and 6 and leaves five at each end. A column of 3 loses nothing, yet the continue must
// still hand out a new figure.
INSTANTIATE_TEST_SUITE_P(Towers, ClearingTest,
                         ::testing::Values(ClearingCase{"continue12", true, 12, {3, 4, 5, 6, 7, 8}},
                                           ClearingCase{"boost12", false, 12, {5, 6}},
                                           ClearingCase{"continue3", true, 3, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LossFlowTest, CandidatesSkipTheHandThePreviewAndTheDepths) {
    // Too deep to be a candidate, while the bricks at -3 and -4 are. The game begun in SetUp adds
    // a hand and a preview figure, which must not appear either.
    MakeTowerBrick({-0.1f, -6.5f, -0.1f});
    engine::Handle<Figure> high = MakeTowerBrick({-0.1f, -3.0f, -0.1f});
    engine::Handle<Figure> low = MakeTowerBrick({0.1f, -4.0f, 0.1f});
    std::vector<Figure*> candidates = manager->ClearingCandidates();
    ASSERT_EQ(candidates.size(), 2u);
    // The higher figure was created first, so this order shows that candidates are sorted from the
    // lowest up.
    EXPECT_EQ(candidates[0], low.get());
    EXPECT_EQ(candidates[1], high.get());
}

TEST_F(LossFlowTest, ALossEndsPlayAndAsksTheScreensOnce) {
    MakeColumn(2);
    Lose();
    EXPECT_TRUE(manager->completed);
    manager->LooseGame();
    RunSeconds(0.7, kStep);
    EXPECT_EQ(ui->losses, 1) << "a second loss in the same game is ignored";
    EXPECT_FALSE(borderBottom->activeSelf());

    const float stackY = stackObject->transform()->position().y;
    // A speed is set by hand, so that the stack is held by the loss and not by a speed of zero.
    manager->speed = 1.0f;
    Step(10);
    EXPECT_FLOAT_EQ(stackObject->transform()->position().y, stackY) << "the stack stands still after the loss";
}

TEST_F(LossFlowTest, ConfirmingTheGameOverSpinsAndHandsOverToTheMode) {
    MakeColumn(3);
    Lose();
    ui->gameOverCallback();
    EXPECT_TRUE(manager->gameOverAnimation);
    EXPECT_FALSE(borderTop->activeSelf());
    EXPECT_FALSE(containerNextObject->activeSelf());
    EXPECT_FALSE(mode->isGameInProgress);
    EXPECT_FALSE(manager->postSpawnCheckRunning());
    RunSeconds(1.8, kStep);
    EXPECT_FALSE(manager->gameOverAnimation);
}

TEST_F(LossFlowTest, GoingToTheBackgroundSavesAndPauses) {
    engine().NotifyPause(true);
    EXPECT_EQ(mode->saves, 1);
    EXPECT_TRUE(manager->paused);
    EXPECT_TRUE(manager->pausedSpin);
    EXPECT_EQ(ui->pauseMenus, 1);

    // A second notice while paused saves again but must not open another menu.
    engine().NotifyPause(true);
    EXPECT_EQ(mode->saves, 2);
    EXPECT_EQ(ui->pauseMenus, 1) << "already paused";
}

TEST_F(LossFlowTest, QuittingSavesTheGame) {
    // The static total is used because the mode, with its own counter, need not outlive the
    // shutdown.
    PlainMode::savesTotal = 0;
    engine().Shutdown();
    EXPECT_EQ(PlainMode::savesTotal, 1);
}

TEST_F(LossFlowTest, ATutorialGameIsNotSavedOnPause) {
    // The running game is moved back to a tutorial step; the notice then neither saves nor pauses.
    manager->ftueStep = GameplayManager::FtueStep::Flip;
    engine().NotifyPause(true);
    EXPECT_EQ(mode->saves, 0);
    EXPECT_FALSE(manager->paused);
}

}  // namespace
