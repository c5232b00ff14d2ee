/*
 * Checks the challenge of a date: its seed, the tower built from segment templates, the figures
 * dealt, the coins and progress, and how a win or a loss is recorded. SetModeLevel picks the date,
 * CreateNewLevel builds the tower, and StartNewGame after it restarts the figure sequence. The
 * tower keeps to the date's seed, while the seed of the figures can be swapped through
 * seedReplace. Template i holds i + 2 single bricks, and the height and brick sums rest on that.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "ModeSlotsWorld.h"
#include "engine/Random.h"

namespace {

// local_days carries no time of day, so the result is midnight at the start of that date. The
// parts are not checked; callers pass dates that exist.
Zentro::DateTime Day(int year, unsigned month, unsigned day) {
    return Zentro::DateTime{std::chrono::local_days{
        std::chrono::year_month_day{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}}}};
}

const Zentro::DateTime kMay3 = Day(2024, 5, 3);

class LevelsModeTest : public ModeSlotsWorld {
protected:
    void SetUp() override {
        ModeSlotsWorld::SetUp();
        values->strings["figuresLevelsConfig"] = kThreeFigures;
        values->longs["levelHeightMin"] = 6;
        values->longs["levelHeightMax"] = 9;
        values->longs["coinsAmountForTile"] = 5;
        values->longs["coinsAmountForWin"] = 25;
    }

    // The challenge of that date up and running, as the calendar opens it.
    void OpenChallenge(Zentro::DateTime date) {
        BuildSlots();
        // The date and the static start flag have to be set before Tick, because that frame
        // already starts the game with them.
        manager->SetModeLevel(date);
        GameplayManager::startNewGame = true;
        Tick();
        ASSERT_TRUE(levels->isGameInProgress);
    }

    // The names of the next figures the manager's generator gives.
    std::vector<std::string> NextFigures(int count) {
        std::vector<std::string> names;
        // The sequence depends on the manager's rnd and figureLast, and drawing moves it on. Two
        // lists compare only when both begin right after StartNewGame or with those fields set
        // alike.
        for (int i = 0; i < count; ++i) names.push_back(manager->GetFigurePrefab().name());
        return names;
    }

    // Passing no brick drives the score and the coin count while the tower's own bricks stay where
    // they are.
    void ScoreBricks(int count) {
        for (int i = 0; i < count; ++i) levels->OnBrickDestroyed(nullptr, engine::Vector3::zero());
    }
};

TEST_F(LevelsModeTest, TheThirdOfMay2024SeedsWith2024Times98) {
    // The day counts 11 and the month 13: 3 * 11 + 5 * 13 = 98, and times 2024 that is 198352.
    EXPECT_EQ(GameModeLevels::DateSeed(kMay3), 2024 * 98);
    EXPECT_EQ(GameModeLevels::DateSeed(Day(2023, 12, 31)), 2023 * (31 * 11 + 12 * 13));
    EXPECT_EQ(GameModeLevels::FormatDate(kMay3), "2024/05/03");
}

TEST_F(LevelsModeTest, TheSameDateBuildsTheSameTowerAndDealsTheSameFigures) {
    OpenChallenge(kMay3);
    const std::vector<int> tower = levels->builtSegments;
    const uint64_t fingerprint = levels->towerFingerprint;
    ASSERT_FALSE(tower.empty());
    levels->StartNewGame();
    const std::vector<std::string> figures = NextFigures(12);

    levels->CreateNewLevel();
    levels->StartNewGame();
    EXPECT_EQ(levels->builtSegments, tower);
    EXPECT_EQ(levels->towerFingerprint, fingerprint);
    EXPECT_EQ(NextFigures(12), figures);

    manager->SetModeLevel(Day(2024, 5, 4));
    levels->CreateNewLevel();
    levels->StartNewGame();
    EXPECT_NE(NextFigures(12), figures) << "another day deals other figures";
}

TEST_F(LevelsModeTest, ASeedReplacementChangesTheFiguresButNotTheTower) {
    OpenChallenge(kMay3);
    const std::vector<int> tower = levels->builtSegments;
    const uint64_t fingerprint = levels->towerFingerprint;
    levels->StartNewGame();
    const std::vector<std::string> figures = NextFigures(20);

    // Pairs the seed of the date, 198352, with its replacement 7.
    values->strings["seedReplace"] = std::to_string(2024 * 98) + ",7";
    levels->CreateNewLevel();
    levels->StartNewGame();
    EXPECT_EQ(levels->builtSegments, tower);
    EXPECT_EQ(levels->towerFingerprint, fingerprint);
    const std::vector<std::string> replaced = NextFigures(20);
    EXPECT_NE(replaced, figures);

    // Repeats by hand what the replaced seed should lead to. figureLast is cleared as well, or the
    // draws above could influence the first pick.
    manager->rnd = engine::Random(7);
    manager->figureLast = {};
    EXPECT_EQ(NextFigures(20), replaced) << "the figures follow seed 7";
}

TEST_F(LevelsModeTest, APoolOfThreeNeverDrawsTheThirdAndAPoolOfOneAlwaysDrawsIt) {
    values->strings["LevelForDCPool"] = "0,1;1,0;2,2";
    BuildSlots();
    manager->SetModeLevel(kMay3);
    Tick();
    std::set<std::vector<int>> drawn;
    // The 28 dates give 28 different seeds; together they must draw both of the first two towers
    // and never 2,2.
    for (unsigned day = 1; day <= 28; ++day) {
        manager->SetModeLevel(Day(2024, 2, day));
        levels->CreateNewLevel();
        drawn.insert(levels->builtSegments);
    }
    EXPECT_EQ(drawn, (std::set<std::vector<int>>{{0, 1}, {1, 0}}));

    values->strings["LevelForDCPool"] = "2,1,0";
    levels->CreateNewLevel();
    EXPECT_EQ(levels->builtSegments, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(levels->level.segmentMax, 4 + 3 + 2) << "every brick of the built tower is listed";
}

TEST_F(LevelsModeTest, ARandomTowerIsSegmentsOfTheFirstTemplatesUpToTheDrawnHeight) {
    // Equal limits fix the drawn height at 7. Segments are added until the sum reaches it, so 3 +
    // 3 + 2 = 8 is allowed: without its last segment it is 6, still short of 7.
    values->longs["levelHeightMin"] = 7;
    values->longs["levelHeightMax"] = 7;
    OpenChallenge(kMay3);
    int height = 0;
    for (int index : levels->builtSegments) {
        EXPECT_LT(index, 2) << "the last template is not drawn from several";
        height += index + 2;
    }
    EXPECT_GE(height, 7);
    EXPECT_LT(height - (levels->builtSegments.back() + 2), 7) << "no segment beyond the drawn height";
}

TEST_F(LevelsModeTest, ASegmentIndexBeyondTheTemplatesUsesTheLastAndNoTemplatesBuildNothing) {
    values->strings["LevelForDCPool"] = "9,-3";
    OpenChallenge(kMay3);
    // Indexes are clamped at both ends: 9 becomes 2, the last template, and -3 becomes 0.
    EXPECT_EQ(levels->builtSegments, (std::vector<int>{2, 0}));

    levels->stackPrefabs.clear();
    values->strings["LevelForDCPool"] = "";
    levels->levelsConfig.clear();
    levels->CreateNewLevel();
    EXPECT_TRUE(levels->builtSegments.empty());
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "no segment templates"));
    EXPECT_EQ(levels->AddStack(1), 0);
}

TEST_F(LevelsModeTest, BadRemoteTextsAreLoggedAndKeepWhatWasRead) {
    values->strings["LevelForDCPool"] = "1,0";
    values->strings["seedReplace"] = "5,6;x,2;8,9";
    BuildSlots();
    levels->UpdateConfig();
    // Reading stops at x, so the pair 8,9 behind it is not taken although it is well formed.
    EXPECT_EQ(levels->seedReplaceDictionary, (std::map<int, int>{{5, 6}})) << "the pair before the error stays";
    values->strings["LevelForDCPool"] = "1,zero";
    levels->UpdateConfig();
    // The bad text leaves the list of the earlier read in place, not a half row holding just the
    // 1.
    EXPECT_EQ(levels->levelsConfig, (std::vector<std::vector<int>>{{1, 0}}));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "LevelForDCPool"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "seedReplace"));
}

TEST_F(LevelsModeTest, EveryFourthBrickSinceTheSpawnPaysTileCoins) {
    OpenChallenge(kMay3);
    EXPECT_EQ(flowUI->notes.back(), "Reach the Bottom to Win@3.000000");
    const int playerScore = UserProgress::score();
    manager->scoreCombo = 0;
    ScoreBricks(3);
    EXPECT_EQ(levels->coins, 0);
    ScoreBricks(5);
    EXPECT_EQ(levels->coins, 10);
    // Four bricks at 1 point and four at 2 make 12.
    EXPECT_EQ(levels->score, 4 * 1 + 4 * 2);
    EXPECT_EQ(UserProgress::score(), playerScore) << "the challenge keeps its own score";
}

TEST_F(LevelsModeTest, ClearingTheBuiltBricksFillsTheProgress) {
    values->strings["LevelForDCPool"] = "0";
    OpenChallenge(kMay3);
    ASSERT_EQ(levels->level.segmentMax, 2);
    EXPECT_FLOAT_EQ(levels->level.GetProgress(), 0.0f);
    int completed = 0;
    engine::ScopedConnection connection = levels->level.onSegmentCompleted.Connect([&] { ++completed; });
    // OnBrickDestroyed takes the brick off segmentBricks, so index 0 later names the other one;
    // this pointer is kept to report the same brick twice.
    Brick* first = levels->level.segmentBricks[0].get();
    levels->OnBrickDestroyed(first, engine::Vector3::zero());
    EXPECT_FLOAT_EQ(flowUI->progresses.back().progress, 0.5f);
    levels->OnBrickDestroyed(first, engine::Vector3::zero());
    EXPECT_FLOAT_EQ(levels->level.GetProgress(), 0.5f) << "a brick counts once";
    levels->OnBrickDestroyed(levels->level.segmentBricks[0].get(), engine::Vector3::zero());
    EXPECT_FLOAT_EQ(levels->level.GetProgress(), 1.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(LevelsModeTest, AWinAppendsTheDateOnceAndPaysTheCoinsOnce) {
    Zentro::DataStorage::SetString(GameModeLevels::DAILY_PROGRESS, "2024/05/02;", false);
    UserProgress::SetCoins(100);
    OpenChallenge(kMay3);
    manager->scoreCombo = 0;
    ScoreBricks(4);
    // A tower high on the screen: the borders are blinking when the figure lands.
    manager->targetPositionY = 0.0f;
    Tick();
    ASSERT_TRUE(manager->blinkRunning());
    Figure* landed = manager->figureActive.get();
    manager->OnLevelCompleted(landed);
    EXPECT_FALSE(manager->blinkRunning()) << "the win stops the warning blink at once";
    manager->OnLevelCompleted(landed);
    EXPECT_EQ(Zentro::DataStorage::GetString(GameModeLevels::DAILY_PROGRESS, false, ""), "2024/05/02;2024/05/03;");
    // 100 held before, 5 for the fourth brick and 25 for the win make 130; the second
    // OnLevelCompleted adds nothing.
    EXPECT_EQ(UserProgress::coins(), 100 + 5 + 25);
    EXPECT_TRUE(levels->won);
    EXPECT_FALSE(levels->isGameInProgress);
    EXPECT_TRUE(manager->completed);
    EXPECT_TRUE(manager->gameOverAnimation);
    EXPECT_TRUE(flowUI->wins.empty()) << "the win screen waits for the spin";
    RunSeconds(1.2);
    EXPECT_FALSE(manager->gameOverAnimation);
    ASSERT_EQ(flowUI->wins.size(), 1u);
}

TEST_F(LevelsModeTest, ALostChallengeRecordsNoDate) {
    OpenChallenge(kMay3);
    manager->LooseGameConfirm();
    EXPECT_FALSE(levels->isGameInProgress);
    EXPECT_FALSE(levels->won);
    // The stores are emptied before each test, so the key could exist only if this challenge had
    // written it.
    EXPECT_FALSE(Zentro::DataStorage::HasKey(GameModeLevels::DAILY_PROGRESS));
}

}  // namespace
