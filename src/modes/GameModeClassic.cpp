/*
 * Counts each destroyed brick twice: into the game's score, which sets the speed, and into a
 * progress counter that outlives the game and gives the level. Init hands over the manager, reads
 * the remote values and subscribes to their updates, so it has to run before bricks are scored.
 * The counter and the ad timing are static and so shared between instances; the counter is read
 * from the store once, then kept in memory, and each scored brick writes it to both.
 */
#include "modes/GameModeClassic.h"

#include <cmath>
#include <string>

#include "analytics/Analytics.h"
#include "analytics/events/EventLevelComplete.h"
#include "analytics/events/EventLevelStart.h"
#include "config/FlexValues.h"
#include "engine/Assert.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "gameplay/GameplayManager.h"
#include "modes/UserProgress.h"
#include "storage/DataStorage.h"
#include "ui/UIRoot.h"

using Zentro::DataStorage;
using Zentro::FlexValues;

void GameModeClassic::Init(GameplayManager* manager) {
    GameMode::Init(manager);
    FlexValuesUpdated();
    flexValuesConnection = FlexValues::onUpdated().Connect([this] { FlexValuesUpdated(); });
}

// The callback captures this, so it must not stay connected once the mode is gone.
void GameModeClassic::OnDestroy() { flexValuesConnection.Disconnect(); }

float GameModeClassic::ReciprocalOf(const char* key) {
    double value = FlexValues::GetDouble(key, 1.0);
    // Written as a negated comparison so that NaN, which fails every comparison, is turned away
    // too.
    if (!(value > 0.0) || !std::isfinite(value)) {
        engine::Log::Warning(std::string("GameModeClassic: remote \"") + key + "\" = " + std::to_string(value) +
                             " is not a positive number; using 1");
        return 1.0f;
    }
    return static_cast<float>(1.0 / value);
}

void GameModeClassic::FlexValuesUpdated() {
    timeBetweenAds = static_cast<float>(FlexValues::GetDouble("timeBetweenAds", 0.0));
    coefMax = ReciprocalOf("coefMax");
    coefMin = ReciprocalOf("coefMin");
}

void GameModeClassic::AdsCompleted() { timeLastAds = static_cast<float>(engine::Time::realtimeSinceStartup()); }

// Takes the share of the wait still left, 1 right after an ad and 0 or less once it is over, and
// holds it between the two reciprocals. With remote coefMin 1 and coefMax 4 the limits are 1 and
// 0.25, so a brick worth 1 brings 1 progress right after an ad and 4 when the wait has passed.
float GameModeClassic::progressCoefficient() {
    double now = engine::Time::realtimeSinceStartup();
    // Without a wait between ads every moment counts as long after the last one.
    double v = timeBetweenAds > 0 ? (timeBetweenAds - (now - timeLastAds)) / timeBetweenAds : -INFINITY;
    if (v < coefMax) return coefMax;
    if (v > coefMin) return coefMin;
    return static_cast<float>(v);
}

int GameModeClassic::LoadProgress() {
    if (mProgress) return *mProgress;
    // HasKey first: reading an absent key would cache it and make it look present.
    int progress = 0;
    if (DataStorage::HasKey(PROGRESS)) {
        progress = DataStorage::GetInt(PROGRESS, false, 0);
    } else if (DataStorage::HasKey(TOTAL_SCORE)) {
        // Without a progress counter the stored total score serves as the starting value; PROGRESS
        // itself is first written when a brick scores.
        progress = DataStorage::GetInt(TOTAL_SCORE, false, 0);
    }
    if (progress < 0) {
        engine::Log::Warning("GameModeClassic: stored progress " + std::to_string(progress) + " is negative; using 0");
        progress = 0;
    }
    mProgress = progress;
    return progress;
}

// With 100 points to a level, a counter of 250 means level 2 and progress 0.5.
int GameModeClassic::GetCurrentLevel() { return LoadProgress() / SCORE_LEVEL; }

float GameModeClassic::GetCurrentProgress() {
    return static_cast<float>(LoadProgress() % SCORE_LEVEL) / static_cast<float>(SCORE_LEVEL);
}

void GameModeClassic::ClearProgressCache() { mProgress.reset(); }

void GameModeClassic::StartNewGame() {
    isGameInProgress = true;
    // Order matters: UpdateConfig loads the tiers ApplyConfig picks from, and UpdateSpeed reads
    // the config picked.
    UpdateConfig();
    ApplyConfig();
    // The score goes back to 0 before the speed is looked up, so a new game does not
    // start at the speed the last one reached.
    UserProgress::SetScore(0);
    UpdateSpeed();
    if (UIRoot::main) UIRoot::main->SetLevelProgress(levelProgress(), levelCurrent());
    int level = levelCurrent();
    Zentro::Analytics::Analytics::SendEvent(
        Zentro::Analytics::EventLevelStart(level, std::to_string(level), UserProgress::score()));
}

void GameModeClassic::BreakLevel() {
    // A completed game is no longer written by SaveState. The stored text stays, unlike in
    // LooseGameConfirm, which deletes it.
    if (gameplayManager) gameplayManager->completed = true;
    isGameInProgress = false;
}

void GameModeClassic::LooseGameConfirm() {
    isGameInProgress = false;
    int level = levelCurrent();
    Zentro::Analytics::Analytics::SendEvent(
        Zentro::Analytics::EventLevelComplete(level, std::to_string(level), UserProgress::score()));
    DeleteSave();
}

void GameModeClassic::OnBrickDestroyed(Brick* brick, engine::Vector3 /*position*/) {
    ENGINE_ASSERT(gameplayManager != nullptr, "GameModeClassic scores bricks only after Init gave it its manager");
    int progress = LoadProgress();
    // Integer division: a combo of 0 to 3 gives 1, 4 to 7 gives 2. The combo grows only after
    // scoring, so a brick does not count towards its own multiplier.
    int multiplier = gameplayManager->scoreCombo / 4 + 1;
    gameplayManager->scoreMultiplicator = multiplier;
    // Halves to even, as the default rounding mode does.
    progress += static_cast<int>(std::nearbyint(multiplier / progressCoefficient()));
    mProgress = progress;
    DataStorage::SetInt(PROGRESS, progress, false);
    UserProgress::SetScore(UserProgress::score() + multiplier);
    gameplayManager->scoreCombo += 1;
    AnnounceProgress(multiplier);
    KeepTowerFilled(brick);
    UpdateSpeed();
    SpeedUpOutOfView();
}

void GameModeClassic::AnnounceProgress(int increment) {
    int level = levelCurrent();
    bool levelUp = level != GameplayManager::levelPrevious;
    // Remembered even without a UI, so one level change is taken as a level-up only once.
    if (levelUp) GameplayManager::levelPrevious = level;
    if (!UIRoot::main) return;
    if (levelUp) UIRoot::main->ShowLevelUp(nullptr);
    UIRoot::main->SetLevelProgress(levelProgress(), level);
    UIRoot::main->SetScore(UserProgress::score(), increment, UserProgress::scoreBest());
}

void GameModeClassic::OnBrickDestroyed(engine::Vector3 position, engine::Color color) {
    if (gameplayManager) gameplayManager->PlayDestructionEffect(position, color);
}
