#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameSceneWorld.h"
#include "app/LaunchOptions.h"
#include "app/assets/SegmentLibrary.h"
#include "modes/GameModeFinite.h"
#include "modes/GameModeLevels.h"
#include "support/FakeRemoteValues.h"

namespace {

constexpr int kFramesPerMinute = 60 * 60;

// The real game scene played by the bot as `--daily` (or a remote game_mode) starts it.
// The bot is made before the daily date is given, so it plays on after the challenge
// instead of quitting the engine, and a test can start a second run on fresh data.
class DailyBot : public GameSceneWorld {
protected:
    void SetUp() override {
        GameSceneWorld::SetUp();
        overrides = std::make_shared<FakeRemoteValues>();
        Zentro::FlexValues::Setup({defaults, overrides});
    }

    void TearDown() override {
        app::SetLaunchOptions(app::CommandLine{});
        app::ResetDailyLaunch();
        GameModeLevels::dateTime.reset();
        GameSceneWorld::TearDown();
    }

    // One run of the challenge of `date`: its two report lines.
    std::vector<std::string> PlayDaily(const std::string& date) {
        app::SetLaunchOptions(app::CommandLine{});
        StartBot({0, nullptr, 1.0f, 6});
        app::CommandLine options;
        options.daily = date;
        app::SetLaunchOptions(options);
        app::ResetDailyLaunch();
        LoadGameScene();
        for (int frame = 0; frame < 30 * kFramesPerMinute && bot->dailyLines().size() < 2; ++frame) BotTick();
        return bot->dailyLines();
    }

    // As a new installation: an empty store and nothing kept from the last run.
    void FreshData() {
        engine().RemoveSystem(*bot);
        bot.reset();
        engine::StoredSettings::Instance().DeleteAll();
        ResetStatics();
        UserProgress::Init();
        GameModeLevels::dateTime.reset();
    }

    // Laid over the built-in values, as --remote-config lays them.
    std::shared_ptr<FakeRemoteValues> overrides;
};

TEST_F(DailyBot, TheSceneFillsTheThreeModeSlots) {
    LoadGameScene();
    GameplayManager* manager = GameplayManager::main;
    ASSERT_NE(manager, nullptr);
    auto* finite = dynamic_cast<GameModeFinite*>(manager->gameModeFinite.get());
    auto* levels = dynamic_cast<GameModeLevels*>(manager->gameModeLevels.get());
    ASSERT_NE(finite, nullptr);
    ASSERT_NE(levels, nullptr);
    EXPECT_TRUE(finite->stackPrefab.valid() && finite->brickPrefab.valid());
    EXPECT_EQ(levels->stackPrefabs.size(), app::GameSegments().segments().size());
    EXPECT_EQ(manager->mainMode.get(), manager->gameModeClassic.get()) << "the built-in game_mode is 0";
}

TEST_F(DailyBot, FreshRunsOfOneDateShowTheSameTowerAndFiguresAndAnotherDateOthers) {
    // Short towers keep the three runs brief.
    overrides->strings["LevelForDCPool"] = "0,1;1,0;2,0";
    const std::vector<std::string> first = PlayDaily("2024-05-03");
    ASSERT_EQ(first.size(), 2u) << "the challenge ended within thirty game minutes";
    EXPECT_EQ(first[0].rfind("daily date=2024-05-03 won=", 0), 0u) << first[0];
    EXPECT_EQ(first[1].rfind("fingerprint tower=", 0), 0u) << first[1];
    EXPECT_NE(first[1].find(" figures="), std::string::npos) << first[1];
    FreshData();
    const std::vector<std::string> again = PlayDaily("2024-05-03");
    ASSERT_EQ(again.size(), 2u);
    // The play itself may differ within one process (an ad left loaded by the first run
    // offers a continue in the second); the tower and the figures may not.
    EXPECT_EQ(again[1], first[1]) << "the same date deals the same on fresh data";
    FreshData();
    const std::vector<std::string> other = PlayDaily("2024-05-04");
    ASSERT_EQ(other.size(), 2u);
    EXPECT_NE(other[1], first[1]);
}

TEST_F(DailyBot, AWonChallengeRecordsItsDateAndPaysItsCoinsOnce) {
    // A one-segment tower the built-in player clears on this date's figures.
    overrides->strings["LevelForDCPool"] = "3";
    const int coinsBefore = UserProgress::coins();
    const std::vector<std::string> lines = PlayDaily("2024-05-03");
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].rfind("daily date=2024-05-03 won=1 ", 0), 0u) << "a one-segment tower is cleared: " << lines[0];
    EXPECT_EQ(Zentro::DataStorage::GetString(GameModeLevels::DAILY_PROGRESS, false, ""), "2024/05/03;");
    const int earned = std::stoi(lines[0].substr(lines[0].find("coins=") + 6));
    EXPECT_GE(earned, 25) << "at least the win's coins";
    EXPECT_EQ(UserProgress::coins(), coinsBefore + earned);
}

TEST_F(DailyBot, TheFiniteModeWinsLevelsWithTheMiniGameAndTheLevelUpBetweenThem) {
    overrides->longs["game_mode"] = 1;
    overrides->longs["level_length"] = 12;
    // The levels won carry over into the next game, and the built-in player now and then
    // loses a game early on a bad draw, so it gets a few games to win two levels.
    constexpr size_t kGames = 4;
    StartBot({static_cast<int>(kGames), nullptr, 1.0f, 6});
    LoadGameScene();
    // The third level's celebration follows the second mini game.
    auto reachedLevelThree = [this] { return LogContains(engine::LogLevel::Record, "screen: level up shown (LEVEL 3)"); };
    for (int frame = 1; frame < 30 * kFramesPerMinute && bot->reports().size() < kGames; ++frame) {
        BotTick();
        if (frame % 60 == 0 && reachedLevelThree()) break;
    }
    ASSERT_TRUE(reachedLevelThree()) << "the bot won too few levels";
    EXPECT_GE(Zentro::DataStorage::GetInt(GameModeFinite::LEVEL, false, 0), 2);
    EXPECT_TRUE(LogContains(engine::LogLevel::Record, "screen: mini game shown"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Record, "screen: mini game finished"));
}

}  // namespace
