#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameSceneWorld.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "app/assets/SegmentLibrary.h"

namespace {

constexpr int kFramesPerMinute = 60 * 60;

class BotGame : public GameSceneWorld {
protected:
    std::vector<std::string> printed;

    void StartPrintingBot(int games) {
        StartBot({games, [this](const std::string& line) { printed.push_back(line); }, 1.0f, 6});
        LoadGameScene();
    }

    // The scene's own objects: neither figures with their bricks and visuals, nor the
    // pooled visuals, which survive scene loads on purpose.
    static size_t FixedSceneObjects() {
        size_t count = 0;
        for (engine::GameObject* object : engine::World::Current().ActiveObjects()) {
            bool ofTower = false;
            for (engine::Transform* t = object->transform(); t && !ofTower; t = t->parent()) {
                ofTower = t->gameObject() == PoolManager::container() || t->gameObject()->GetComponent<Figure>();
            }
            if (!ofTower) ++count;
        }
        return count;
    }

    static size_t LiveFigures() { return GameplayManager::AllFigures().size(); }

    // Every live brick hangs under a live figure: nothing is left over from cleared
    // layers, split figures or earlier scenes.
    static size_t OrphanBricks() {
        size_t orphans = 0;
        for (Brick* brick : Brick::bricks()) {
            engine::Transform* parent = brick->transform()->parent();
            if (!parent || !parent->gameObject()->GetComponent<Figure>()) ++orphans;
        }
        return orphans;
    }
};

TEST_F(BotGame, PassesTheTutorialAndPlaysAGameToItsEndWithAScore) {
    StartPrintingBot(0);
    PlayGames(1, 30 * kFramesPerMinute);
    ASSERT_EQ(bot->reports().size(), 1u) << "no game over within thirty game minutes";
    EXPECT_TRUE(GameplayManager::ftuePassed());
    const auto& game = bot->reports()[0];
    EXPECT_EQ(game.gameId, 1);
    EXPECT_GT(game.score, 0);
    EXPECT_GT(game.layers, 0);
    EXPECT_GT(game.figures, 4);
    EXPECT_GT(game.seconds, 0.0);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].rfind("game id=1 score=" + std::to_string(game.score) + " layers=", 0), 0u) << printed[0];
}

TEST_F(BotGame, GamesFollowOneAnotherWithoutLeavingObjectsBehind) {
    size_t largestSegment = 0;
    for (const auto& segment : app::GameSegments().definitions()) {
        largestSegment = std::max(largestSegment, segment.figures.size());
    }
    StartPrintingBot(3);
    struct AtStart {
        size_t sceneObjects, figures, bricks;
    };
    std::vector<AtStart> starts;
    size_t mostFigures = 0;
    size_t mostBricks = 0;
    bool wasPlaying = false;
    for (int frame = 0; frame < 90 * kFramesPerMinute && !engine().quitRequested(); ++frame) {
        BotTick();
        const bool playing = GameplayManager::isGameInProgress();
        if (playing && !wasPlaying) {
            starts.push_back({FixedSceneObjects(), LiveFigures(), Brick::bricks().size()});
        }
        wasPlaying = playing;
        mostFigures = std::max(mostFigures, LiveFigures());
        mostBricks = std::max(mostBricks, Brick::bricks().size());
        ASSERT_EQ(OrphanBricks(), 0u) << "frame " << frame;
    }
    ASSERT_EQ(bot->reports().size(), 3u);
    EXPECT_TRUE(engine().quitRequested()) << "the bot asks to quit once its games are played";
    ASSERT_EQ(printed.size(), 4u);
    EXPECT_EQ(printed[3].rfind("summary games=3 best=", 0), 0u) << printed[3];
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(bot->reports()[i].gameId, static_cast<int>(i) + 1);
    EXPECT_GE(mostFigures, static_cast<size_t>(GameplayManager::MIN_FIGURES_COUNT)) << "the tower was topped up";
    ASSERT_EQ(starts.size(), 3u);
    for (size_t i = 1; i < starts.size(); ++i) {
        // A restarted scene holds its first tower, the hand and the preview, nothing
        // of the long game before it.
        EXPECT_LE(starts[i].figures, 3 * largestSegment + 2) << "game " << i + 1;
        EXPECT_LE(starts[i].bricks, 4 * (3 * largestSegment + 2)) << "game " << i + 1;
    }
    // The same scene objects each time; the tutorial game also shows the hand.
    EXPECT_EQ(starts[2].sceneObjects, starts[1].sceneObjects);
    EXPECT_LE(starts[1].sceneObjects, starts[0].sceneObjects);
    // Brick visuals outlive scenes in their pool, which never holds more of them than
    // there were bricks at once.
    size_t pooled = 0;
    for (const auto& pool : PoolManager::poolContainers) pooled += pool.pool.size();
    EXPECT_LE(pooled, mostBricks);
}

}  // namespace
