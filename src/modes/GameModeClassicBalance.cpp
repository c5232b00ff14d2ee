/*
 * Turns remote values into the config a game is played with. UpdateConfig reads the difficulty
 * list and the five tiers, ApplyConfig picks one tier by the game number, and UpdateSpeed looks up
 * the speed for the score in the picked config, so they have to run in that order.
 */
#include <string>
#include <string_view>

#include "config/FlexValues.h"
#include "engine/Log.h"
#include "gameplay/GameplayManager.h"
#include "modes/GameModeClassic.h"
#include "modes/UserProgress.h"
#include "storage/JsonUtil.h"

namespace {

std::vector<std::string> SplitBalance(std::string_view text) {
    std::vector<std::string> entries;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        // Empty entries are dropped: "e;;h;" gives "e" and "h", and an empty text gives no
        // entries.
        if (end > start) entries.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

}  // namespace

void GameModeClassic::ReadTier(const char* key, GameplayConfig& tier) {
    std::string text = Zentro::FlexValues::GetString(key, "");
    // No value at all is no news; only a text that is there and broken is worth a log.
    if (text.empty()) return;
    try {
        // The assignment happens only after the whole text has parsed, so a throw leaves the tier
        // as it was.
        tier = Zentro::JsonUtil::Deserialize<GameplayConfig>(text, Zentro::JsonUtil::SerializerMode::Default);
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("GameModeClassic: remote \"") + key +
                           "\" is not a gameplay configuration; keeping the previous one: " + error.what());
    }
}

void GameModeClassic::UpdateConfig() {
    balance = SplitBalance(Zentro::FlexValues::GetString("balance", ""));
    ReadTier("cfg_easy", gameplayConfigEasy);
    ReadTier("cfg_medium", gameplayConfigMedium);
    ReadTier("cfg_hard", gameplayConfigHard);
    ReadTier("cfg_veryhard", gameplayConfigVeryHard);
    ReadTier("cfg_extreme", gameplayConfigExtreme);
}

const GameplayConfig& GameModeClassic::TierFor(const std::string& entry) const {
    if (entry == "e") return gameplayConfigEasy;
    if (entry == "h") return gameplayConfigHard;
    if (entry == "vh") return gameplayConfigVeryHard;
    if (entry == "ex") return gameplayConfigExtreme;
    // Any other entry, a misspelt one included, plays as medium.
    return gameplayConfigMedium;
}

void GameModeClassic::ApplyConfig() {
    if (balance.empty()) {
        config = gameplayConfigMedium;
        return;
    }
    int count = static_cast<int>(balance.size());
    // A stored game number below zero is bad data; it still picks an entry.
    int index = ((GameplayManager::gameId % count) + count) % count;
    config = TierFor(balance[static_cast<size_t>(index)]);
}

void GameModeClassic::UpdateSpeed() {
    if (!gameplayManager) return;
    int score = UserProgress::score();
    // The last entry reached wins and the first one out of reach ends the search, so the entries
    // must ascend by sc. With sc 0, 50 and 100, a score of 60 takes the speed of the second. If
    // none is reached, the speed stays as it was.
    for (const SpeedObject& entry : config.tower) {
        if (score < entry.sc) break;
        gameplayManager->speedTarget = entry.sp;
        gameplayManager->speed = entry.sp;
    }
}
