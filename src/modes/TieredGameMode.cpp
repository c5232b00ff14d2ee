/*
 * Chooses the difficulty of a game and keeps its tower and speed going. UpdateConfig reads the
 * balance list and the five tiers from the remote values, ApplyConfig then copies the tier chosen
 * by the game number into config, and UpdateSpeed looks up the speed for the score in that copy.
 * They have to run in this order, since each uses what the one before it stored. The remaining
 * methods remove figures, append segments and raise the speed through the shared manager.
 */
#include "modes/TieredGameMode.h"

#include <map>
#include <string>
#include <string_view>

#include "config/FlexValues.h"
#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "gameplay/Figure.h"
#include "gameplay/GameplayManager.h"
#include "modes/SceneFigures.h"
#include "modes/TowerSegments.h"
#include "modes/UserProgress.h"
#include "storage/JsonUtil.h"

namespace {

// Empty entries are dropped, so "e;;h" gives "e" and "h", and an empty text gives an empty list.
std::vector<std::string> SplitBalance(std::string_view text) {
    std::vector<std::string> entries;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) entries.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

// The last configuration read under each key, with the text it came from: every game
// start reads the tiers again, and their texts change only when new values arrive.
// One entry per key, and the keys are the few tier names.
struct ParsedTier {
    std::string text;
    GameplayConfig config;
};

// The map compares with std::less<>, so a lookup by string_view builds no temporary string.
std::map<std::string, ParsedTier, std::less<>>& ParsedTiers() {
    static std::map<std::string, ParsedTier, std::less<>> parsed;
    return parsed;
}

}  // namespace

// The tier changes only when a text parses; with a missing or broken one it keeps its former
// values.
void TieredGameMode::ReadTier(const char* key, GameplayConfig& tier) const {
    std::string text = Zentro::FlexValues::GetString(key, "");
    // No value at all is no news; only a text that is there and broken is worth a log.
    if (text.empty()) return;
    auto& parsed = ParsedTiers();
    if (auto known = parsed.find(std::string_view(key)); known != parsed.end() && known->second.text == text) {
        tier = known->second.config;
        return;
    }
    try {
        tier = Zentro::JsonUtil::Deserialize<GameplayConfig>(text, Zentro::JsonUtil::SerializerMode::Default);
        // Stored only after parsing succeeded, so a broken text is tried and logged again at the
        // next read.
        parsed[key] = ParsedTier{std::move(text), tier};
    } catch (const std::exception& error) {
        engine::Log::Error(std::string(modeName()) + ": remote \"" + key +
                           "\" is not a gameplay configuration; keeping the previous one: " + error.what());
    }
}

void TieredGameMode::UpdateConfig() {
    balance = SplitBalance(Zentro::FlexValues::GetString("balance", ""));
    ReadTier("cfg_easy", gameplayConfigEasy);
    ReadTier("cfg_medium", gameplayConfigMedium);
    ReadTier("cfg_hard", gameplayConfigHard);
    ReadTier("cfg_veryhard", gameplayConfigVeryHard);
    ReadTier("cfg_extreme", gameplayConfigExtreme);
}

// Any other entry, misspelled ones included, means medium.
const GameplayConfig& TieredGameMode::TierFor(const std::string& entry) const {
    if (entry == "e") return gameplayConfigEasy;
    if (entry == "h") return gameplayConfigHard;
    if (entry == "vh") return gameplayConfigVeryHard;
    if (entry == "ex") return gameplayConfigExtreme;
    return gameplayConfigMedium;
}

void TieredGameMode::ApplyConfig() {
    if (balance.empty()) {
        config = gameplayConfigMedium;
        return;
    }
    // With five entries, game 7 takes index 2, and game -2 gives -2, then 3 after adding the
    // count.
    int count = static_cast<int>(balance.size());
    // A stored game number below zero is bad data; it still picks an entry.
    int index = ((GameplayManager::gameId % count) + count) % count;
    config = TierFor(balance[static_cast<size_t>(index)]);
}

// The last entry whose sc the score has reached wins, so the table must ascend by sc. With
// thresholds 0, 10 and 20, a score of 15 takes the second entry. Below the first threshold the
// speeds stay as they are.
void TieredGameMode::UpdateSpeed() {
    if (!gameplayManager) return;
    int score = UserProgress::score();
    for (const SpeedObject& entry : config.tower) {
        if (score < entry.sc) break;
        gameplayManager->speedTarget = entry.sp;
        gameplayManager->speed = entry.sp;
    }
}

void TieredGameMode::DisposeAllFigures() {
    std::vector<Figure*> figures = SceneFigures();
    // Walks a finished list backwards, so removals do not disturb the loop.
    for (auto it = figures.rbegin(); it != figures.rend(); ++it) (*it)->Dispose();
}

void TieredGameMode::AddStack() {
    ENGINE_ASSERT(gameplayManager != nullptr, "a game mode adds segments only after Init gave it its manager");
    if (!stackPrefab.valid()) {
        engine::Log::Error(std::string(modeName()) + ": no stack template to add a tower segment from");
        return;
    }
    AppendSegment(*gameplayManager, stackPrefab, modeName());
}

void TieredGameMode::KeepTowerFilled(const Brick* scoredBrick) {
    // The scored brick counts as gone already, even if its figure still lists it.
    if (DestroyEmptyFigures(scoredBrick) < static_cast<size_t>(GameplayManager::MIN_FIGURES_COUNT)) AddStack();
}

void TieredGameMode::SpeedUpOutOfView() {
    auto* bottom = gameplayManager->spriteBorderBottom.get();
    if (bottom && bottom->transform()->position().y < GameplayManager::OUT_OF_SCREEN_Y) {
        // Only speed is raised; speedTarget keeps the value from the table.
        gameplayManager->speed = GameplayManager::OUT_OF_SCREEN_SPEED;
    }
}
