/*
 * Turns a date and the remote configuration into the challenge tower. CreateNewLevel refreshes the
 * configuration, removes the old tower's figures and seeds a generator from the date, then takes a
 * listed tower or draws segments at random. Both ways go through AddStack, which fills level and
 * builtSegments, and the fingerprint is computed from these two once the tower stands. The date is
 * kept in a static, so the tower and the figure seed follow the same day.
 */
#include "modes/GameModeLevels.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "config/FlexValues.h"
#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "gameplay/Brick.h"
#include "gameplay/Figure.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/Stack.h"
#include "modes/Fingerprint.h"
#include "modes/SceneFigures.h"
#include "modes/TowerSegments.h"
#include "storage/JsonUtil.h"
#include "storage/TextSplit.h"

namespace {

// The whole text must be one number that fits an int: " 12 " gives 12, while "", "12a" and "+5"
// give nothing, since from_chars takes no plus sign.
std::optional<int> ParseDecimal(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

int RemoteInt(const char* key) {
    // Clamped before the narrowing cast, so a value too large for an int stays at the limit
    // instead of turning into some other number.
    return static_cast<int>(std::clamp<int64_t>(Zentro::FlexValues::GetLong(key, 0), INT32_MIN, INT32_MAX));
}

}  // namespace

int32_t GameModeLevels::DateSeed(Zentro::DateTime date) {
    const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(date)};
    const int year = static_cast<int>(ymd.year());
    const int month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    const int day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    // 5 March 2024 gives 2024 * (55 + 39) = 190256. Two dates of a year can share a seed: 14
    // January and 1 December both have 167 in the brackets. Any change to this formula changes the
    // tower and figures of every date.
    return year * (day * 11 + month * 13);
}

std::string GameModeLevels::FormatDate(Zentro::DateTime date) {
    // The time of day is cut off first, so any moment of a day gives the same text.
    const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(date)};
    char text[16];
    std::snprintf(text, sizeof text, "%04d/%02u/%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

void GameModeLevels::Init(GameplayManager* manager) {
    GameMode::Init(manager);
    // Getters set before Init are kept. The defaults look up the main mode at each call, so they
    // follow a change of it.
    if (!getLevel) {
        getLevel = [this] {
            GameMode* main = gameplayManager ? gameplayManager->mainMode.get() : nullptr;
            // If this mode is itself the main mode, asking it would come back through
            // levelCurrent() into this getter without end; 0 is returned instead.
            return main && main != this ? main->levelCurrent() : 0;
        };
    }
    if (!getProgress) {
        getProgress = [this] {
            GameMode* main = gameplayManager ? gameplayManager->mainMode.get() : nullptr;
            return main && main != this ? main->levelProgress() : 0.0f;
        };
    }
}

int GameModeLevels::levelCurrent() const { return getLevel ? getLevel() : 0; }
float GameModeLevels::levelProgress() const { return getProgress ? getProgress() : 0.0f; }

Zentro::DateTime GameModeLevels::ChallengeDate() {
    // The manager's date wins and is also stored, so later calls without one still get it. Today's
    // date is stored the same way: it is logged once and does not move on at midnight.
    if (gameplayManager && gameplayManager->levelsDate) dateTime = gameplayManager->levelsDate;
    if (!dateTime) {
        dateTime = Zentro::MidnightOf(Zentro::WallClock::LocalNow());
        engine::Log::Record("GameModeLevels: no challenge date was chosen; playing today's, " + FormatDate(*dateTime));
    }
    return *dateTime;
}

void GameModeLevels::UpdateConfig() {
    ReadLevelsPool();
    ReadFiguresConfig();
    ReadSeedReplace();
}

// A pool text with a part that is no number is bad data as a whole: the previous pool stays.
void GameModeLevels::ReadLevelsPool() {
    const std::string text = Zentro::FlexValues::GetString("LevelForDCPool", "");
    // Parsed into a local list and moved over only at the end, so a bad number cannot leave half a
    // pool behind. "1,2;3" gives the two towers {1, 2} and {3}; an empty text changes nothing.
    std::vector<std::vector<int>> pool;
    for (std::string_view tower : Zentro::SplitDroppingEmpty(text, ';')) {
        std::vector<int> segments;
        for (std::string_view number : Zentro::SplitDroppingEmpty(tower, ',')) {
            std::optional<int> index = ParseDecimal(number);
            if (!index) {
                engine::Log::Error("GameModeLevels: remote \"LevelForDCPool\" = \"" + text + "\" has \"" +
                                   std::string(number) + "\", not a segment index; keeping the previous pool");
                return;
            }
            segments.push_back(*index);
        }
        // A part of separators only names no segment and is no tower.
        if (!segments.empty()) pool.push_back(std::move(segments));
    }
    if (!pool.empty()) levelsConfig = std::move(pool);
}

void GameModeLevels::ReadFiguresConfig() {
    const std::string text = Zentro::FlexValues::GetString("figuresLevelsConfig", "");
    if (text.empty()) return;
    try {
        // The assignment happens only when the whole text reads, so a throw leaves the earlier
        // config as it was.
        config = Zentro::JsonUtil::Deserialize<GameplayConfig>(text, Zentro::JsonUtil::SerializerMode::Default);
    } catch (const std::exception& error) {
        engine::Log::Error(
            std::string("GameModeLevels: remote \"figuresLevelsConfig\" is not a gameplay configuration; keeping the "
                        "previous one: ") +
            error.what());
    }
}

void GameModeLevels::ReadSeedReplace() {
    const std::string text = Zentro::FlexValues::GetString("seedReplace", "");
    if (text.empty()) return;
    // Unlike the pool, the table is emptied before parsing, so a malformed pair ends it early
    // without bringing the old one back: "1,2;x,3;4,5" leaves only 1 -> 2. If a seed is listed
    // twice, the later pair counts.
    seedReplaceDictionary.clear();
    for (std::string_view pair : Zentro::SplitDroppingEmpty(text, ';')) {
        const size_t comma = pair.find(',');
        std::optional<int> from = ParseDecimal(pair.substr(0, comma));
        std::optional<int> to = comma == std::string_view::npos ? std::nullopt : ParseDecimal(pair.substr(comma + 1));
        if (!from || !to) {
            engine::Log::Error("GameModeLevels: remote \"seedReplace\" = \"" + text + "\" has the malformed pair \"" +
                               std::string(pair) + "\"; the pairs after it are not read");
            return;
        }
        seedReplaceDictionary[*from] = *to;
    }
}

void GameModeLevels::UpdateSpeed() {
    if (!gameplayManager) return;
    for (const SpeedObject& entry : config.tower) {
        // The last entry whose sc is reached sets the speed, which needs the table in ascending
        // order of sc. With entries at 0, 10 and 50, a score of 12 ends on the second. Below the
        // first entry the speed stays as it was.
        if (score < entry.sc) break;
        gameplayManager->speedTarget = entry.sp;
        gameplayManager->speed = entry.sp;
    }
}

void GameModeLevels::CreateNewLevel() {
    GameplayManager* manager = gameplayManager;
    ENGINE_ASSERT(manager != nullptr, "GameModeLevels builds the tower only after Init gave it its manager");
    // Must come before the tower is built, because the pool read here decides which way it is
    // built.
    UpdateConfig();
    manager->timeSpent = 0.0f;
    score = 0;
    won = false;
    if (auto* top = manager->spriteBorderTop.get()) top->transform()->SetParent(manager->container);
    DisposeTowerFigures();
    // The tower follows the date alone; the seed replacement is for the figures.
    engine::Random random(DateSeed(ChallengeDate()));
    // Both lists only grow in AddStack; without clearing them, progress and fingerprint would
    // still count the previous tower.
    level.Clear();
    builtSegments.clear();
    if (!levelsConfig.empty()) {
        const int count = static_cast<int>(levelsConfig.size());
        for (int index : levelsConfig[static_cast<size_t>(random.Next(0, count - 1))]) AddStack(index);
    } else {
        BuildRandomTower(random);
    }
    Brick::ApplyAllTheme();
    manager->SetDefaultView(false);
    ComputeTowerFingerprint();
}

void GameModeLevels::DisposeTowerFigures() {
    Stack* stack = gameplayManager->stack.get();
    if (!stack) return;
    for (Figure* figure : SceneFigures()) {
        // Only figures under the stack belong to the tower; others in the scene, wherever they
        // hang, are left alone.
        if (figure->transform()->IsChildOf(stack->transform())) figure->Dispose();
    }
}

// Segments of random templates until the drawn height is reached.
void GameModeLevels::BuildRandomTower(engine::Random& random) {
    if (stackPrefabs.empty()) {
        engine::Log::Error("GameModeLevels: no segment templates to build the challenge tower from");
        return;
    }
    const int templates = static_cast<int>(stackPrefabs.size());
    // The draws are part of the result: first the height, then one index per segment. An extra or
    // reordered draw would give the same date another tower. A drawn height of 10 with segments 4
    // high goes 10, 6, 2, -2, so three segments are placed and the tower may exceed the height.
    int height = random.Next(RemoteInt("levelHeightMin"), RemoteInt("levelHeightMax"));
    while (height > 0) {
        const int added = AddStack(random.Next(0, templates - 1));
        // Nothing built yet means the templates do not yield segments, so the loop gives up; a
        // failure after the first segment just counts as height 1.
        if (added <= 0 && builtSegments.empty()) return;
        // A segment that claims no height still ends the loop some day.
        height -= std::max(added, 1);
    }
}

int GameModeLevels::AddStack(int stackId) {
    ENGINE_ASSERT(gameplayManager != nullptr, "GameModeLevels adds segments only after Init gave it its manager");
    if (stackPrefabs.empty()) {
        engine::Log::Error("GameModeLevels: no segment templates; segment " + std::to_string(stackId) + " is left out");
        return 0;
    }
    // An index outside the list takes the nearest end: -1 becomes 0, and 99 of 5 templates becomes
    // 4. builtSegments records this clamped index, not the requested one.
    const int index = std::clamp(stackId, 0, static_cast<int>(stackPrefabs.size()) - 1);
    AppendedSegment segment = AppendSegment(*gameplayManager, stackPrefabs[static_cast<size_t>(index)], "GameModeLevels");
    if (!segment.stack) return 0;
    level.AddFigures(segment.figures);
    builtSegments.push_back(index);
    return segment.stack->height;
}

// Places in the stack's own frame, to the millimetre, so neither the turn of the play
// field nor the depth of the tower before it changes the fingerprint.
void GameModeLevels::ComputeTowerFingerprint() {
    Fingerprint fingerprint;
    // Segment indexes go in first, in build order, then x, y and z of each brick that still
    // exists; 1.25 enters as 1250.
    for (int index : builtSegments) fingerprint.Add(static_cast<int64_t>(index));
    Stack* stack = gameplayManager->stack.get();
    for (const engine::Handle<Brick>& brick : level.segmentBricks) {
        if (!brick || !stack) continue;
        const engine::Vector3 at = stack->transform()->InverseTransformPoint(brick->transform()->position());
        for (float coordinate : {at.x, at.y, at.z}) {
            fingerprint.Add(static_cast<int64_t>(std::lround(coordinate * 1000.0f)));
        }
    }
    towerFingerprint = fingerprint.value();
}
