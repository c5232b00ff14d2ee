/*
 * Checks a mode played in levels: destroyed bricks add progress, and reaching the level length
 * stores the next level and stops play. After two seconds of game time the mini game opens and
 * earns a bonus, and closing the level-up that follows starts play again. The fixture writes the
 * settings before the scene is built, and the tests feed bricks straight to the mode. `flowUI`
 * records what was shown and holds the callbacks, miniGameComplete and then levelUpClosed, with
 * which a test moves the flow on.
 */
#include <gtest/gtest.h>

#include "ModeSlotsWorld.h"
#include "modes/GameSate.h"

namespace {

class FiniteModeTest : public ModeSlotsWorld {
protected:
    void SetUp() override {
        ModeSlotsWorld::SetUp();
        values->longs["game_mode"] = 1;
        // Four first bricks, worth one point each, are just enough for a win. A test that needs
        // another length changes it before building the scene.
        values->longs["level_length"] = 4;
        values->doubles["mini_game_score_mult"] = 1.5;
        values->strings["balance"] = "m";
        values->strings["cfg_medium"] = kThreeFigures;
    }

    // The scene up and a finite game running, as after a press on Play.
    void StartFiniteGame(int towerFigures = 60) {
        BuildSlots(towerFigures);
        Tick();
        // A failed ASSERT leaves only this helper; the test that called it runs on.
        ASSERT_EQ(manager->mainMode.get(), finite) << "a non-zero game_mode makes the finite mode the main one";
        manager->StartNewGame();
        ASSERT_TRUE(finite->isGameInProgress);
    }

    // Reports bricks to the mode without destroying any, so the tower stays as it was. The count
    // is of bricks, not points: within a running level the first four give one point each, the
    // next four two, then three.
    void ScoreBricks(int count) {
        for (int i = 0; i < count; ++i) finite->OnBrickDestroyed(nullptr, engine::Vector3::zero());
    }

    // The fallback of -1 tells a level that was never stored from a stored level 0.
    int storedLevel() const { return Zentro::DataStorage::GetInt(GameModeFinite::LEVEL, false, -1); }
};

TEST_F(FiniteModeTest, ASavedScoreOf250WithLevelsOf100RestoresHalfALevel) {
    // Progress is what is left over after whole levels: 250 mod 100 = 50, and 50 / 100 = 0.5.
    values->longs["level_length"] = 100;
    GameSate state;
    state.score = 250;
    Figure::FigureState figure;
    figure.position = {0.0f, -1.5f, 0.0f};
    figure.bricks = {{0.1f, 0.0f, 0.1f, 0.0f}};
    state.figures = {figure};
    state.figureActive = figure;
    state.figureActive.position.y = kSpawnY;
    // The save must be in storage before the scene is built, because the game is resumed from it
    // without a call to StartNewGame.
    Zentro::DataStorage::SetString(GameModeFinite::SAVED_STATE, state.ToJson(), false);
    BuildSlots(60);
    Tick();
    EXPECT_EQ(finite->progress, 50);
    EXPECT_FLOAT_EQ(finite->levelProgress(), 0.5f);
    ASSERT_FALSE(flowUI->progresses.empty());
    EXPECT_FLOAT_EQ(flowUI->progresses.back().progress, 0.5f) << "the bar shows one half";
    EXPECT_TRUE(finite->isGameInProgress) << "the saved game was resumed";
    EXPECT_EQ(flowUI->pauseMenus, 1);
}

TEST_F(FiniteModeTest, ReachingExactlyTheLevelLengthWinsAtThatBrickAndScoresNoMoreOfTheClear) {
    StartFiniteGame();
    ScoreBricks(3);
    EXPECT_TRUE(finite->isGameInProgress);
    EXPECT_EQ(storedLevel(), 0);
    ScoreBricks(1);
    EXPECT_EQ(storedLevel(), 1);
    EXPECT_FALSE(finite->isGameInProgress);
    EXPECT_TRUE(finite->miniGameActive);
    EXPECT_TRUE(manager->paused);
    EXPECT_EQ(flowUI->finishes, 1);
    EXPECT_FLOAT_EQ(flowUI->progresses.back().progress, 1.0f);
    EXPECT_EQ(flowUI->progresses.back().level, 1);
    // These bricks come after the win, like the rest of a clear that was already under way, and
    // must change neither score nor level.
    ScoreBricks(4);
    EXPECT_EQ(UserProgress::score(), 4) << "the rest of the clear is not scored";
    EXPECT_EQ(storedLevel(), 1) << "nor does it win again";
}

TEST_F(FiniteModeTest, AHandFigureOnTheFloorWinsBelowTheLevelLength) {
    StartFiniteGame();
    ScoreBricks(1);
    manager->OnLevelCompleted(manager->figureActive.get());
    EXPECT_EQ(storedLevel(), 1);
    EXPECT_TRUE(finite->miniGameActive);
}

TEST_F(FiniteModeTest, ALevelLengthOfZeroNeverEndsALevelByPointsAndShowsNoProgress) {
    // Dividing by this length would give infinity or NaN, so progress must be reported as 0, and
    // each value sent to the bar is checked to be finite.
    values->longs["level_length"] = 0;
    StartFiniteGame();
    ScoreBricks(12);
    EXPECT_TRUE(finite->isGameInProgress);
    EXPECT_EQ(storedLevel(), 0);
    EXPECT_EQ(finite->progress, 4 * 1 + 4 * 2 + 4 * 3) << "points still count";
    EXPECT_FLOAT_EQ(finite->levelProgress(), 0.0f);
    for (const auto& shown : flowUI->progresses) EXPECT_TRUE(std::isfinite(shown.progress));
}

TEST_F(FiniteModeTest, TheWinWaitsTwoSecondsThenTheMiniGameAndTheLevelUpLeadBackToPlay) {
    // Starting from level 1, the win stores 2, the level the bar must show at the end.
    Zentro::DataStorage::SetInt(GameModeFinite::LEVEL, 1, false);
    StartFiniteGame();
    ScoreBricks(4);
    RunSeconds(1.9);
    EXPECT_EQ(flowUI->miniGames, 0) << "two seconds of game time first";
    RunSeconds(0.2);
    ASSERT_EQ(flowUI->miniGames, 1);
    EXPECT_EQ(finite->scoreIncrementStep, 3);
    EXPECT_FALSE(borderTop->activeSelf());
    EXPECT_FALSE(borderBottom->activeSelf());
    EXPECT_FALSE(containerNext->activeSelf());
    ASSERT_TRUE(manager->figureActive);
    EXPECT_FALSE(manager->figureActive->gameObject()->activeSelf());

    // A bonus is planted instead of being tapped together: 13 x 1.5 = 19.5, cut to 19, on top of
    // the 4 points from the bricks.
    finite->scoreIncrement = 13;
    flowUI->miniGameComplete(0.4f);
    EXPECT_EQ(UserProgress::score(), 4 + 19) << "1.5 x 13, truncated";
    EXPECT_EQ(flowUI->scores.back().increment, 19);
    ASSERT_EQ(flowUI->levelUps, 1);
    EXPECT_TRUE(finite->miniGameActive) << "still celebrating";
    EXPECT_TRUE(manager->paused);

    flowUI->levelUpClosed();
    EXPECT_TRUE(finite->isGameInProgress);
    EXPECT_FALSE(finite->miniGameActive);
    EXPECT_FALSE(manager->paused);
    EXPECT_EQ(finite->progress, 0);
    EXPECT_TRUE(borderTop->activeSelf());
    EXPECT_TRUE(containerNext->activeSelf());
    EXPECT_TRUE(manager->figureActive->gameObject()->activeSelf());
    EXPECT_EQ(flowUI->progresses.back().level, 2);
}

TEST_F(FiniteModeTest, EachMiniGameTapRemovesOneLayerAndTheBonusGrowsEveryThirdLayer) {
    StartFiniteGame(0);
    // Six layers of four bricks, 0.2 apart, beside a hand and a preview that stay.
    for (int layer = 0; layer < 6; ++layer) {
        MakeFigure(container->transform(), {0.0f, -3.0f + 0.2f * static_cast<float>(layer), 0.0f},
                   {{-0.1f, 0.0f, -0.1f}, {0.1f, 0.0f, -0.1f}, {-0.1f, 0.0f, 0.1f}, {0.1f, 0.0f, 0.1f}}, 0);
    }
    // MiniGameHit is called here without a win before it, so the bonus and its step are set by
    // hand.
    finite->scoreIncrement = 0;
    finite->scoreIncrementStep = 3;
    // Counts bricks between y and -1.5, a band that holds the six layers at -3.0 to -2.0 but
    // neither hand nor preview. Bricks being destroyed stay in the list for a moment and have to
    // be skipped.
    auto aliveAbove = [](float y) {
        int count = 0;
        for (const Brick* brick : Brick::bricks()) {
            if (!brick->isDestroying() && brick->transform()->position().y > y && brick->transform()->position().y < -1.5f) ++count;
        }
        return count;
    };
    // Three layers of four bricks add 4 each, giving 12; the fourth adds 8, two per brick, giving
    // 20.
    const int expectedBonus[] = {4, 8, 12, 20};
    for (int tap = 0; tap < 4; ++tap) {
        finite->MiniGameHit();
        EXPECT_EQ(finite->scoreIncrement, expectedBonus[tap]) << "tap " << tap + 1;
        EXPECT_EQ(aliveAbove(-3.1f), 4 * (5 - tap)) << "tap " << tap + 1 << " took exactly one layer";
    }
    ASSERT_TRUE(manager->figureActive);
    EXPECT_FALSE(manager->figureActive->gameObject()->GetComponentInChildren<Brick>()->isDestroying())
        << "the hand is no part of the tower";
    // Handles turn false once their brick is gone, where plain pointers would dangle after the
    // time that runs below. Four taps of four bricks make 16.
    std::vector<engine::Handle<Brick>> leaving;
    for (Brick* brick : Brick::bricks()) {
        if (brick->isDestroying()) leaving.emplace_back(brick);
    }
    EXPECT_EQ(leaving.size(), 16u);
    RunSeconds(0.1);
    for (const auto& brick : leaving) EXPECT_FALSE(brick) << "a tapped brick is gone a moment later";
}

TEST_F(FiniteModeTest, TheLevelGrowsByOnePerWinAndOutlivesTheGame) {
    StartFiniteGame();
    ScoreBricks(4);
    // Runs past the two-second wait, so the mini game is open before its callback is called.
    RunSeconds(2.1);
    flowUI->miniGameComplete(0.0f);
    flowUI->levelUpClosed();
    ScoreBricks(4);
    EXPECT_EQ(storedLevel(), 2);
    finite->LooseGameConfirm();
    manager->StartNewGame();
    EXPECT_EQ(finite->levelCurrent(), 2);
    EXPECT_EQ(finite->levelCurrentForFigures(), 20);
    EXPECT_EQ(finite->progress, 0);
}

TEST_F(FiniteModeTest, AFirstStartKeepsTheLevelReachedInTheClassicMode) {
    Zentro::DataStorage::SetInt(GameModeClassic::PROGRESS, 250, false);
    BuildSlots();
    // The level length is 4 here, yet 250 gives level 2, so the old progress is not divided by
    // that setting.
    EXPECT_EQ(storedLevel(), 2);
    Zentro::DataStorage::SetInt(GameModeFinite::LEVEL, 7, false);
    // The classic progress is still stored, so a second Init would bring back level 2 if it did
    // not respect the 7.
    finite->Init(manager);
    EXPECT_EQ(storedLevel(), 7) << "a stored level is never overwritten";
}

TEST_F(FiniteModeTest, SavesUnderItsOwnKeyButNotDuringTheMiniGame) {
    StartFiniteGame();
    RunSeconds(0.5);
    finite->SaveState();
    EXPECT_FALSE(Zentro::DataStorage::GetString(GameModeFinite::SAVED_STATE, false, "").empty());
    EXPECT_TRUE(savedText().empty()) << "the classic mode's key is left alone";
    // Removes the first save, so that one found at the end could only come from the SaveState call
    // made during the mini game.
    Zentro::DataStorage::DeleteKey(GameModeFinite::SAVED_STATE);
    ScoreBricks(4);
    finite->SaveState();
    EXPECT_FALSE(finite->saveGameAvailable());
}

}  // namespace
