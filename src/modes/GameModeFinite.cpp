/*
 * Plays levels of a fixed number of points: bricks raise the score and the progress, and reaching
 * the length reports the level as completed to the manager. OnLevelCompleted then pauses the game,
 * stores the next level and starts the win routine. The level lives in the store and is read from
 * there each time, while progress is a member that starts at 0 with a new game and is derived from
 * the score when a saved one is restored.
 */
#include "modes/GameModeFinite.h"

#include <algorithm>
#include <string>

#include "analytics/Analytics.h"
#include "analytics/events/EventLevelComplete.h"
#include "analytics/events/EventLevelStart.h"
#include "config/FlexValues.h"
#include "engine/Assert.h"
#include "gameplay/GameplayManager.h"
#include "modes/GameModeClassic.h"
#include "modes/SceneFigures.h"
#include "modes/UserProgress.h"
#include "storage/DataStorage.h"
#include "ui/UIRoot.h"
#include "ui/sound/Haptic.h"

using Zentro::DataStorage;

int GameModeFinite::levelLength() {
    int64_t length = Zentro::FlexValues::GetLong("level_length", 0);
    // A negative length becomes 0, which the other methods take as no length at all; one too big
    // for an int is cut to the largest int.
    return static_cast<int>(std::clamp<int64_t>(length, 0, INT32_MAX));
}

int GameModeFinite::ProgressOf(int score) {
    int length = levelLength();
    // A score of 250 with a length of 100 gives 50. Without a length the score is passed through,
    // which also avoids dividing by zero.
    return length > 0 ? score % length : score;
}

int GameModeFinite::levelCurrent() const { return std::max(DataStorage::GetInt(LEVEL, false, 0), 0); }

float GameModeFinite::levelProgress() const {
    int length = levelLength();
    if (length <= 0) return 0.0f;
    return std::clamp(static_cast<float>(progress) / static_cast<float>(length), 0.0f, 1.0f);
}

// A player coming from the classic mode keeps the level reached there.
void GameModeFinite::Init(GameplayManager* manager) {
    GameMode::Init(manager);
    // The level is taken over only while none is stored, so running Init again does not overwrite
    // levels won here.
    if (DataStorage::HasKey(LEVEL)) return;
    DataStorage::SetInt(LEVEL, GameModeClassic::GetCurrentLevel(), false);
    DataStorage::Save();
}

void GameModeFinite::StartNewGame() {
    isGameInProgress = true;
    miniGameActive = false;
    UpdateConfig();
    ApplyConfig();
    UserProgress::SetScore(0);
    UpdateSpeed();
    // Reset before the UI call below, which would otherwise show the last game's progress.
    progress = 0;
    if (UIRoot::main) UIRoot::main->SetLevelProgress(levelProgress(), levelCurrent());
    int level = levelCurrent();
    Zentro::Analytics::Analytics::SendEvent(
        Zentro::Analytics::EventLevelStart(level, std::to_string(level), UserProgress::score()));
}

// Only the counters, so that the menu shows the score of the game to resume.
void GameModeFinite::RestoreCounters(const GameSate& state) {
    TieredGameMode::RestoreCounters(state);
    progress = ProgressOf(state.score);
}

// Unlike the classic mode, any tower of more than three figures is kept.
void GameModeFinite::CreateNewLevel() {
    ENGINE_ASSERT(gameplayManager != nullptr, "GameModeFinite builds the tower only after Init gave it its manager");
    if (auto* top = gameplayManager->spriteBorderTop.get()) top->transform()->SetParent(gameplayManager->container);
    if (SceneFigures().size() > 3) return;
    DisposeAllFigures();
    UpdateConfig();
    ApplyConfig();
    AddStack();
    AddStack();
}

void GameModeFinite::BreakLevel() {
    if (gameplayManager) gameplayManager->completed = true;
    isGameInProgress = false;
    // A broken-off level cannot be resumed, whereas the classic mode leaves its save in place
    // here.
    DeleteSave();
}

void GameModeFinite::LooseGameConfirm() {
    isGameInProgress = false;
    int level = levelCurrent();
    Zentro::Analytics::Analytics::SendEvent(
        Zentro::Analytics::EventLevelComplete(level, std::to_string(level), UserProgress::score()));
    DeleteSave();
}

void GameModeFinite::OnBrickDestroyed(Brick* brick, engine::Vector3 /*position*/) {
    ENGINE_ASSERT(gameplayManager != nullptr, "GameModeFinite scores bricks only after Init gave it its manager");
    GameplayManager& manager = *gameplayManager;
    // Bricks that fall when no game is running leave score, progress and combo alone, but the
    // steps below still run for them.
    if (isGameInProgress) {
        int multiplier = manager.scoreCombo / 4 + 1;
        manager.scoreMultiplicator = multiplier;
        UserProgress::SetScore(UserProgress::score() + multiplier);
        progress += multiplier;
        manager.scoreCombo += 1;
    }
    if (UIRoot::main) {
        UIRoot::main->SetLevelProgress(levelProgress(), levelCurrent());
        UIRoot::main->SetScore(UserProgress::score(), manager.scoreMultiplicator, UserProgress::scoreBest());
    }
    Haptic::Play(Haptic::HapticType::Select);
    // Without a length a level never ends by points; only the floor can win it.
    int length = levelLength();
    // Progress may jump past the length, since a brick can bring more than one point: 99 plus 2
    // ends a level of 100. The return skips refilling the tower and updating the speed.
    if (length > 0 && progress >= length) {
        manager.OnLevelCompleted(nullptr);
        return;
    }
    KeepTowerFilled(brick);
    UpdateSpeed();
    SpeedUpOutOfView();
}

void GameModeFinite::OnBrickDestroyed(engine::Vector3 position, engine::Color color) {
    if (gameplayManager) gameplayManager->PlayDestructionEffect(position, color);
}

void GameModeFinite::OnLevelCompleted(Figure* /*figure*/) {
    GameplayManager* manager = gameplayManager;
    // Progress stays at or above the length after a win, so further bricks report completion
    // again; the cleared isGameInProgress keeps the level from being raised twice.
    if (!manager || !isGameInProgress || manager->completed || manager->paused) return;
    manager->paused = true;
    isGameInProgress = false;
    miniGameActive = true;
    int level = levelCurrent();
    GameplayManager::levelPrevious = level;
    // Stored and saved before the win is shown, so the new level does not depend on the win
    // routine reaching its end.
    DataStorage::SetInt(LEVEL, level + 1, false);
    DataStorage::Save();
    if (UIRoot::main) {
        // The bar is shown full whatever the points say, because a win need not come from reaching
        // the length.
        UIRoot::main->SetLevelProgress(1.0f, level + 1);
        UIRoot::main->SetScore(UserProgress::score(), 0, UserProgress::scoreBest());
        UIRoot::main->Finish();
    }
    // The routine of an earlier win is stopped first, so that two do not run side by side.
    StopRoutine(winRoutine);
    winRoutine = StartRoutine(WaitWin());
}
