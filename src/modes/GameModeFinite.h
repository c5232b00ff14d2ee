#pragma once

#include <optional>
#include <string>

#include "engine/Routine.h"
#include "engine/RoutineRunner.h"
#include "gameplay/Figure.h"
#include "modes/GameSate.h"
#include "modes/TieredGameMode.h"

// The main mode of fixed-length levels: a level is won once "level_length" points
// were scored within it (or a figure from the hand reached the floor); the level
// number goes up, a tapping mini game knocks layers off the tower for bonus points,
// and play goes on with the same tower. A game in progress is kept under SAVED_STATE.
class GameModeFinite : public TieredGameMode {
public:
    static constexpr const char* LEVEL = "GameModeFinite.level";
    static constexpr const char* SAVED_STATE = "GameModeFinite.SAVED_STATE";
    // Seconds of game time between the win and the mini game.
    static constexpr float WIN_WAIT = 2.0f;
    // Bricks lower than this take no part in the mini game.
    static constexpr float MINI_GAME_LOWEST_Y = -20.0f;
    // Bricks this close in height count as one layer for a tap.
    static constexpr float MINI_GAME_LAYER_TOLERANCE = 0.1f;

    int progress = 0;
    int scoreIncrement = 0;
    int scoreIncrementStep = 0;
    bool miniGameActive = false;

    int levelCurrent() const override;
    int levelCurrentForFigures() const override { return levelCurrent() * 10; }
    // 0 when "level_length" is not positive: such a level has no end to show progress to.
    float levelProgress() const override;
    bool saveGameAvailable() const override;
    void SetSaveGameAvailable(bool value) override;

    void Init(GameplayManager* manager) override;
    void CreateNewLevel() override;
    void StartNewGame() override;
    void BreakLevel() override;
    void OnLevelCompleted(Figure* figure) override;
    void ResumeGame() override;
    void SaveState() override;
    void DeleteSave() override;
    void OnBrickDestroyed(Brick* brick, engine::Vector3 position) override;
    void OnBrickDestroyed(engine::Vector3 position, engine::Color color) override;
    void LooseGameConfirm() override;

    // The points of a level; values below 0 read as 0 (no limit).
    static int levelLength();
    // One tap of the mini game: the top layer goes, each brick adding to the bonus.
    void MiniGameHit();
    // The mini game is over: the bonus is scored and the level-up screen shown.
    void MiniGameComplete(float fill);
    bool waitingForWin() const { return winRoutine.IsRunning(); }

protected:
    std::optional<GameSate> ReadSavedGame() const override;
    const char* modeName() const override { return "GameModeFinite"; }
    void RestoreCounters(const GameSate& state) override;

private:
    engine::Routine WaitWin();
    void BackToPlay();
    void SetPlayersFiguresActive(bool active);
    // Progress within the level of a game whose score is `score`.
    static int ProgressOf(int score);

    engine::RoutineHandle winRoutine;
    mutable std::string checkedSave;
    mutable std::optional<GameSate> checkedState;
};
