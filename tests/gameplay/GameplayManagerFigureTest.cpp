/*
 * Checks how the manager draws the next figure by weight, level and previous choice, how a new
 * game fills the hand and the preview, how games are numbered and how the balance config is read.
 * The draw tests make a manager from a short figure list and compare the names GetFigurePrefab
 * returns. figureLast carries the previous choice from one draw to the next, so tests that need
 * independent draws clear it each time.
 */
#include <map>
#include <string>

#include "GameplayManagerWorld.h"
#include "storage/JsonUtil.h"

namespace {

class FigureChoiceTest : public GameplayManagerWorld {
protected:
    // Draws as the first draw of a game (no previous choice), counted by name.
    std::map<std::string, int> FreshDraws(int draws) {
        std::map<std::string, int> counts;
        for (int i = 0; i < draws; ++i) {
            // Without this a repeat would be drawn again, and two figures would simply alternate
            // instead of showing their weights.
            manager->figureLast = {};
            ++counts[manager->GetFigurePrefab().name()];
        }
        return counts;
    }
};

TEST_F(FigureChoiceTest, DrawsFollowTheWeights) {
    // An entry holds the figure's name, its weight and the first level it appears on; a negative
    // level sets no limit.
    MakeManager({{"Single", 3, -1}, {"Domino", 1, -1}});
    manager->rnd = engine::Random(20240601);
    std::map<std::string, int> counts = FreshDraws(4000);
    EXPECT_EQ(counts.size(), 2u);
    // The expected share is 3 / (3 + 1) = 0.75. Over 4000 draws the standard deviation is about
    // 0.007, so 0.03 leaves ample room, and the fixed seed makes the result repeatable.
    EXPECT_NEAR(counts["Single"] / 4000.0, 0.75, 0.03);
}

TEST_F(FigureChoiceTest, ARepeatIsDrawnAgainUnlessItIsTheOnlyOne) {
    MakeManager({{"Single", 3, -1}, {"Domino", 1, -1}});
    manager->rnd = engine::Random(7);
    std::string previous = manager->GetFigurePrefab().name();
    for (int i = 0; i < 200; ++i) {
        std::string next = manager->GetFigurePrefab().name();
        ASSERT_NE(next, previous) << "draw " << i;
        previous = next;
    }

    // Domino can no longer be drawn, so Single must be accepted again and again. The change takes
    // effect on the running manager, as the config is read at the draw.
    mode->config.figures = {{"Single", 1, -1}, {"Domino", 0, -1}};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(manager->GetFigurePrefab().name(), "Single");
}

TEST_F(FigureChoiceTest, LevelsUnlockFigures) {
    MakeManager({{"Single", 1, -1}, {"Domino", 1, 3}});
    mode->level = 2;
    EXPECT_EQ(FreshDraws(50).count("Domino"), 0u);
    mode->level = 3;
    // The first level counts as unlocked. At equal weights 50 draws miss Domino with a chance of 1
    // in 2 to the power of 50, so no seed is needed.
    EXPECT_GT(FreshDraws(50)["Domino"], 0);
}

// A config that leaves nothing to draw. The name becomes the test's suffix, where gtest accepts
// only letters, digits and underscores.
struct NoFigureCase {
    const char* name;
    std::vector<FigureObject> figures;
};

class FigureNotSelectedTest : public FigureChoiceTest, public ::testing::WithParamInterface<NoFigureCase> {};

TEST_P(FigureNotSelectedTest, FailsInsteadOfLooping) {
    MakeManager(GetParam().figures);
    // Below the first level 5 of the lockedByLevel case, so its only figure stays out of reach.
    mode->level = 1;
    EXPECT_FALSE(manager->GetFigurePrefab().valid());
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "Figure not selected"));
}

INSTANTIATE_TEST_SUITE_P(Configs, FigureNotSelectedTest,
                         ::testing::Values(NoFigureCase{"empty", {}},
                                           NoFigureCase{"zeroWeights", {{"Single", 0, -1}, {"Domino", 0, -1}}},
                                           NoFigureCase{"lockedByLevel", {{"Single", 1, 5}}},
                                           NoFigureCase{"unknownName", {{"Pyramid", 1, -1}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FigureChoiceTest, ANewGameHandsAFigureAndAPreview) {
    PassTutorial();
    MakeManager();
    Step(1);
    manager->StartNewGame();
    ASSERT_TRUE(manager->figureActive);
    ASSERT_TRUE(manager->figureNext);
    EXPECT_TRUE(manager->figureActive->waitForDrop());
    EXPECT_TRUE(manager->figureActive->fromHand());
    EXPECT_NEAR(manager->figureActive->transform()->position().y, kSpawnY, 1e-5f);
    EXPECT_EQ(manager->figureNext->transform()->parent(), containerNextObject->transform());

    // Remembered by address, to show that the same object moves to the hand and not a new one of
    // the same kind.
    Figure* next = manager->figureNext;
    manager->eventDrop();
    RunSeconds(0.3, kStep);
    EXPECT_EQ(manager->figureActive.get(), next) << "the preview moves to the hand after a drop";
    EXPECT_TRUE(manager->figureNext);
}

TEST_F(FigureChoiceTest, TheTutorialGameIsGameOneAndTheNextIsTwo) {
    MakeManager();
    Step(1);
    manager->StartNewGame();
    EXPECT_EQ(manager->ftueStep, GameplayManager::FtueStep::Drop);
    EXPECT_EQ(GameplayManager::gameId, 1);

    PassTutorial();
    manager->StartNewGame();
    EXPECT_EQ(manager->ftueStep, GameplayManager::FtueStep::Completed);
    EXPECT_EQ(GameplayManager::gameId, 2);
    // The id must reach storage too, since the static member lasts only as long as the process.
    EXPECT_EQ(Zentro::DataStorage::GetInt(GameplayManager::STORAGE_KEY_GAME_ID, false), 2);
}

TEST(GameplayConfigTest, ReadsTheBalanceFieldsByTheirShortNames) {
    // The second figure leaves out its level, which shows that a missing field keeps its default.
    const auto config = Zentro::JsonUtil::Deserialize<GameplayConfig>(
        R"({"figures":[{"n":"Single","w":3,"l":4},{"n":"Domino","w":1}],"tower":[{"sc":100,"sp":1.5}]})",
        Zentro::JsonUtil::SerializerMode::Default);
    ASSERT_EQ(config.figures.size(), 2u);
    EXPECT_EQ(config.figures[0].n, "Single");
    EXPECT_EQ(config.figures[0].w, 3);
    EXPECT_EQ(config.figures[0].l, 4);
    EXPECT_LT(config.figures[1].l, 0) << "without a first level a figure may always appear";
    ASSERT_EQ(config.tower.size(), 1u);
    EXPECT_EQ(config.tower[0].sc, 100);
    EXPECT_FLOAT_EQ(config.tower[0].sp, 1.5f);
}

}  // namespace
