#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/Template.h"
#include "modes/GameMode.h"
#include "modes/Level.h"
#include "storage/DateTime.h"

// The daily challenge: for a date it builds a finite tower from pre-built segments,
// drawn by a generator seeded from the date, and seeds the figure generator the same
// way, so every player meets the same tower and figures that day. A figure from the
// hand reaching the floor wins; the won date is recorded for the calendar and coins
// are paid. No saved game.
class GameModeLevels : public GameMode {
public:
    static constexpr const char* DAILY_PROGRESS = "UIWidgetDaily.progress";
    static constexpr const char* NOTE_GOAL = "Reach the Bottom to Win";
    static constexpr float NOTE_GOAL_TIME = 3.0f;
    static constexpr float WIN_SPIN_TIME = 1.0f;

    // The challenge's date; it outlives the scene, so a reload plays the same day.
    static inline std::optional<Zentro::DateTime> dateTime;

    int coins = 0;
    Level level;
    std::vector<engine::Template> stackPrefabs;
    std::map<int, int> seedReplaceDictionary;
    // Each entry: segment template indexes, bottom-up, that make one tower.
    std::vector<std::vector<int>> levelsConfig;
    int score = 0;
    // The main mode's level and progress; read from the manager's main mode when unset.
    std::function<int()> getLevel;
    std::function<float()> getProgress;

    // The challenge was won (cleared on a new tower or game).
    bool won = false;
    // Template indexes of the built tower, bottom segment last, and its fingerprint
    // (those indexes and every brick's place in the stack).
    std::vector<int> builtSegments;
    uint64_t towerFingerprint = 0;

    // year × (day × 11 + month × 13).
    static int32_t DateSeed(Zentro::DateTime date);
    // yyyy/MM/dd.
    static std::string FormatDate(Zentro::DateTime date);

    bool saveGameAvailable() const override { return false; }
    void SetSaveGameAvailable(bool) override {}
    int levelCurrent() const override;
    int levelCurrentForFigures() const override { return levelCurrent(); }
    float levelProgress() const override;

    void Init(GameplayManager* manager) override;
    void CreateNewLevel() override;
    void StartNewGame() override;
    void BreakLevel() override;
    void OnLevelCompleted(Figure* figure) override;
    void OnStart() override;
    void OnBrickDestroyed(Brick* brick, engine::Vector3 position) override;
    void OnBrickDestroyed(engine::Vector3 position, engine::Color color) override;
    void LooseGameConfirm() override;

    void UpdateConfig();
    void UpdateSpeed();
    // Appends the template (index clamped to the list) below the tower; its height, 0
    // when nothing could be added.
    int AddStack(int stackId);
    // The date played: the one the manager was given, else the one kept from before,
    // else today.
    Zentro::DateTime ChallengeDate();

private:
    void ReadLevelsPool();
    void ReadFiguresConfig();
    void ReadSeedReplace();
    void DisposeTowerFigures();
    void BuildRandomTower(engine::Random& random);
    void ComputeTowerFingerprint();
    void RecordWonDate();
    void AnimateBordersForWin();
    void SpinStackForWin();
};
