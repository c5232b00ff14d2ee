/*
 * Scores bricks through the game mode and checks the two totals a hit feeds: the score, which
 * grows by a combo multiplier, and the level progress, which grows by that multiplier divided by a
 * coefficient that falls with the time since the last ad. Remote values take effect only through
 * FlexValuesUpdated, so tests set them, run it, place the last ad in time and then score.
 * Progress, coefficients and the ad time are static members, so the rows of one table share them.
 */
#include <cmath>

#include "ModesWorld.h"
#include "engine/Time.h"

namespace {

class ScoringTest : public ModesWorld {
protected:
    void SetUp() override {
        ModesWorld::SetUp();
        // A tower taller than the upkeep threshold, so scoring adds no segment.
        BuildScene(60);
    }

    // Elapsed real seconds since the last rewarded video.
    void SetSinceLastAd(double seconds) {
        GameModeClassic::timeLastAds = static_cast<float>(engine::Time::realtimeSinceStartup() - seconds);
    }

    // A null brick still counts as a hit for score, combo and progress, while no figure of the
    // tower loses a brick.
    void Score(int bricks) {
        for (int i = 0; i < bricks; ++i) mode->OnBrickDestroyed(nullptr, engine::Vector3::zero());
    }
};

// The multiplier is one plus a quarter of the combo before the hit, rounded down: the ninth brick
// finds a combo of 8 and earns 1 + 8 / 4 = 3, which makes 15 in all.
TEST_F(ScoringTest, ComboRaisesTheScorePerBrickEveryFourBricks) {
    UserProgress::SetScore(0);
    manager->scoreCombo = 0;
    Score(9);
    EXPECT_EQ(UserProgress::score(), 4 * 1 + 4 * 2 + 3);
    EXPECT_EQ(manager->scoreCombo, 9);
    EXPECT_EQ(manager->scoreMultiplicator, 3);
    std::vector<int> increments;
    for (const auto& call : ui->scores) increments.push_back(call.increment);
    EXPECT_EQ(increments, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2, 3}));
    EXPECT_EQ(ui->scores.back().score, 15);
}

// Clearing the combo is enough, as the multiplier is worked out afresh at each hit. Six bricks
// give 4 + 4 = 8, and the seventh adds 1 instead of the 2 that a combo of 6 would earn.
TEST_F(ScoringTest, ANewFigureStartsTheComboOver) {
    Score(6);
    manager->scoreCombo = 0;  // what spawning a figure does
    Score(1);
    EXPECT_EQ(ui->scores.back().increment, 1);
    EXPECT_EQ(UserProgress::score(), 4 + 2 * 2 + 1);
}

TEST_F(ScoringTest, ATowerTakenDownWithItsSceneScoresNothing) {
    // A live game, as when the scene is left for another without the game ending.
    Tick();
    UserProgress::SetScore(7);
    const int progress = Zentro::DataStorage::GetInt(GameModeClassic::PROGRESS, 0, false);
    const size_t announced = ui->scores.size();
    // Both preconditions keep the test from passing for nothing: a completed game might score
    // nothing anyway, and without bricks there would be no destruction to ignore.
    ASSERT_FALSE(manager->completed);
    ASSERT_FALSE(Brick::bricks().empty());
    engine::World::Current().DestroyAll(false);
    EXPECT_EQ(UserProgress::score(), 7);
    EXPECT_EQ(Zentro::DataStorage::GetInt(GameModeClassic::PROGRESS, 0, false), progress);
    EXPECT_EQ(ui->scores.size(), announced);
}

struct CoefficientCase {
    double coefMinRemote, coefMaxRemote, sinceAd, coefficient;
};

// The remote pair is applied as reciprocals, so coefMin sets the upper bound and the larger
// coefMax the lower one. Between them the coefficient falls in a straight line; with coefMax 2 the
// floor of 0.5 is reached at 75 s, half of timeBetweenAds.
TEST_F(ScoringTest, ProgressCoefficientFallsWithTimeSinceTheLastAd) {
    const CoefficientCase cases[] = {
        {1, 2, 0, 1.0},       // right after an ad: the upper bound, 1 / coefMin
        {1, 2, 37.5, 0.75},   // in between: (150 − 37.5) / 150
        {1, 2, 75, 0.5},      // reaches 1 / coefMax
        {1, 2, 400, 0.5},     // long after: held at 1 / coefMax
        {2, 4, 0, 0.5},       // right after an ad with coefMin 2: held at 1 / coefMin
    };
    values->doubles["timeBetweenAds"] = 150;
    for (const auto& c : cases) {
        values->doubles["coefMin"] = c.coefMinRemote;
        values->doubles["coefMax"] = c.coefMaxRemote;
        mode->FlexValuesUpdated();
        SetSinceLastAd(c.sinceAd);
        EXPECT_NEAR(GameModeClassic::progressCoefficient(), c.coefficient, 1e-4)
            << "coefMin " << c.coefMinRemote << " coefMax " << c.coefMaxRemote << " after " << c.sinceAd << " s";
    }
}

struct ProgressCase {
    double coefMaxRemote, sinceAd;
    int combo, progressGained;
};

// The two halves pin the rounding rule only together: half up would turn 2.5 into 3, and rounding
// down would turn 7.5 into 7.
TEST_F(ScoringTest, ProgressPerBrickIsTheMultiplierOverTheCoefficientRoundedHalfToEven) {
    const ProgressCase cases[] = {
        {2, 0, 0, 1},      // right after an ad
        {2, 1000, 0, 2},   // long after: coefMax times as much
        {2.5, 1000, 0, 2}, // 1 / 0.4 = 2.5 rounds to 2
        {2.5, 1000, 8, 8}, // 3 / 0.4 = 7.5 rounds to 8
    };
    values->doubles["timeBetweenAds"] = 150;
    values->doubles["coefMin"] = 1;
    for (const auto& c : cases) {
        values->doubles["coefMax"] = c.coefMaxRemote;
        mode->FlexValuesUpdated();
        SetSinceLastAd(c.sinceAd);
        manager->scoreCombo = c.combo;
        int before = GameModeClassic::mProgress.value_or(0);
        // Filling the optional makes the later dereference valid; progress carries over between
        // rows, so only the difference is compared.
        GameModeClassic::mProgress = before;
        Score(1);
        EXPECT_EQ(*GameModeClassic::mProgress - before, c.progressGained)
            << "coefMax " << c.coefMaxRemote << " combo " << c.combo;
        EXPECT_EQ(Zentro::DataStorage::GetInt(GameModeClassic::PROGRESS, false, -1), *GameModeClassic::mProgress);
    }
}

TEST_F(ScoringTest, AdsCompletedResetsTheCoefficientToItsUpperBound) {
    values->doubles["timeBetweenAds"] = 150;
    values->doubles["coefMin"] = 1;
    values->doubles["coefMax"] = 2;
    mode->FlexValuesUpdated();
    RunSeconds(2);
    // At 1000 s the coefficient sits at its floor of 0.5, so a result of 1 has to come from
    // AdsCompleted.
    SetSinceLastAd(1000);
    GameModeClassic::AdsCompleted();
    EXPECT_FLOAT_EQ(GameModeClassic::progressCoefficient(), 1.0f);
}

TEST_F(ScoringTest, RemoteCoefficientsFollowTheRemoteUpdate) {
    values->doubles["timeBetweenAds"] = 150;
    values->doubles["coefMax"] = 4;
    // Raising the event instead of calling FlexValuesUpdated tests the subscription too. The
    // remote 4 is kept as 1 / 4 = 0.25, the time as it comes.
    values->updated.Invoke();
    EXPECT_FLOAT_EQ(GameModeClassic::coefMax, 0.25f);
    EXPECT_FLOAT_EQ(GameModeClassic::timeBetweenAds, 150.0f);
}

TEST_F(ScoringTest, ZeroCoefficientsAreRefusedRatherThanDividedBy) {
    values->doubles["coefMin"] = 0;
    values->doubles["coefMax"] = 0;
    mode->FlexValuesUpdated();
    SetSinceLastAd(0);
    GameModeClassic::mProgress = 10;
    Score(1);
    EXPECT_EQ(*GameModeClassic::mProgress, 11);
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "coefMax"));
}

TEST_F(ScoringTest, CrossingAHundredPointsAnnouncesTheLevelOnce) {
    // A level is 100 points, so 199 is level 1 and one point short of level 2. levelPrevious has
    // to agree with that for the next brick to count as a rise.
    GameModeClassic::mProgress = 199;
    GameplayManager::levelPrevious = 1;
    mode->FlexValuesUpdated();
    SetSinceLastAd(0);
    Score(1);
    EXPECT_EQ(ui->levelUps, 1);
    EXPECT_EQ(mode->levelCurrent(), 2);
    EXPECT_FLOAT_EQ(mode->levelProgress(), 0.0f);
    EXPECT_EQ(GameplayManager::levelPrevious, 2);
    ASSERT_FALSE(ui->progresses.empty());
    EXPECT_EQ(ui->progresses.back().level, 2);
    EXPECT_FLOAT_EQ(ui->progresses.back().progress, 0.0f);
    Score(1);
    EXPECT_EQ(ui->levelUps, 1);
    EXPECT_FLOAT_EQ(mode->levelProgress(), 0.01f);
}

struct StoredProgressCase {
    const char* name;
    std::optional<int> progress, totalScore;
    int level;
    float levelProgress;
};

// The total score is used only when no progress is stored. Either number is split by 100: 1207
// gives level 12 and 0.07 of the next.
TEST_F(ScoringTest, ProgressComesFromTheStoreOncePerProcess) {
    const StoredProgressCase cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, 0, 0.0f},
        {"older installation", std::nullopt, 345, 3, 0.45f},
        {"progress wins", 1207, 345, 12, 0.07f},
    };
    for (const auto& c : cases) {
        // Both keys go first so that no row sees the values of the one before; the cache is
        // cleared after writing, so the next read reaches the store.
        Zentro::DataStorage::DeleteKey(GameModeClassic::PROGRESS);
        Zentro::DataStorage::DeleteKey(GameModeClassic::TOTAL_SCORE);
        if (c.progress) Zentro::DataStorage::SetInt(GameModeClassic::PROGRESS, *c.progress, false);
        if (c.totalScore) Zentro::DataStorage::SetInt(GameModeClassic::TOTAL_SCORE, *c.totalScore, false);
        GameModeClassic::ClearProgressCache();
        EXPECT_EQ(GameModeClassic::GetCurrentLevel(), c.level) << c.name;
        EXPECT_NEAR(GameModeClassic::GetCurrentProgress(), c.levelProgress, 1e-6) << c.name;
        EXPECT_EQ(mode->levelCurrentForFigures(), c.level) << c.name;
    }
    // Cached: a later store change is not seen until the cache is cleared.
    Zentro::DataStorage::SetInt(GameModeClassic::PROGRESS, 5000, false);
    EXPECT_EQ(GameModeClassic::GetCurrentLevel(), 12);
    GameModeClassic::ClearProgressCache();
    EXPECT_EQ(GameModeClassic::GetCurrentLevel(), 50);
}

}  // namespace
