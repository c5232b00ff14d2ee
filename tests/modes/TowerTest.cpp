/*
 * Drives the tower through CreateNewLevel, AddStack and OnBrickDestroyed, and checks which
 * segments, figures and border lines remain and where. A tower below fifty figures is replaced by
 * two new segments on a new level, but gets just one added when a brick is scored. Destruction
 * takes effect in a Tick, so tests hold what may die in handles, which read false once the object
 * is gone, and look at them after ticking.
 */
#include "ModesWorld.h"

namespace {

class TowerTest : public ModesWorld {};

struct LevelCase {
    int towerFigures;
    bool rebuilt;
};

class TowerSizeTest : public ModesWorld, public testing::WithParamInterface<LevelCase> {};

// 49 and 50 sit on either side of the threshold. The name generator may return only letters,
// digits and underscores, hence "49figures" without a separator.
INSTANTIATE_TEST_SUITE_P(Sizes, TowerSizeTest,
                         testing::Values(LevelCase{10, true}, LevelCase{49, true}, LevelCase{50, false},
                                         LevelCase{60, false}),
                         [](const auto& info) { return std::to_string(info.param.towerFigures) + "figures"; });

TEST_P(TowerSizeTest, CreateNewLevelRebuildsOnlyATowerBelowFiftyFigures) {
    const LevelCase& c = GetParam();
    BuildScene(c.towerFigures, 8);
    Tick();
    // The spawn line hangs on the player's figure until the tower is rebuilt.
    engine::GameObject* hand = engine::GameObject::Create("Hand", container->transform());
    borderTop->transform()->SetParent(hand->transform(), true);
    // Handles rather than plain pointers, because after a rebuild the old figures no longer exist
    // and can only be asked whether they are alive.
    std::vector<engine::Handle<Figure>> old;
    for (Figure* figure : SceneFigures()) old.emplace_back(figure);
    engine::Handle<Stack> oldStack = stack();
    float oldFloor = floorY();

    mode->CreateNewLevel();
    Tick();

    // Checked before the cases part: the spawn line returns to the container even when the tower
    // is kept.
    EXPECT_EQ(borderTop->transform()->parent(), container->transform());
    size_t oldAlive = 0;
    for (const auto& figure : old) oldAlive += figure ? 1 : 0;
    if (!c.rebuilt) {
        EXPECT_EQ(stack(), oldStack.get());
        EXPECT_EQ(oldAlive, old.size());
        EXPECT_EQ(SceneFigures().size(), old.size());
        return;
    }
    EXPECT_EQ(oldAlive, 0u) << "every old figure is disposed";
    EXPECT_FALSE(oldStack) << "the old segment goes with its floor";
    EXPECT_EQ(SceneFigures().size(), 16u) << "two fresh segments of 8";
    // Each new segment hangs below the previous floor, 8 bricks deeper.
    EXPECT_NEAR(floorY(), oldFloor - 2 * 8 * 0.2f, 1e-4);
}

// AddStack is called directly, so the threshold plays no part. The four old figures change parent
// but must keep their world height, or the tower would jump on screen.
TEST_F(TowerTest, AddStackCarriesTheTowerIntoTheNewSegmentInPlace) {
    BuildScene(4, 3);
    Tick();
    Stack* oldStack = stack();
    float oldFloor = floorY();
    std::vector<Figure*> tower = SceneFigures();
    std::vector<engine::Vector3> positions;
    for (Figure* figure : tower) positions.push_back(figure->transform()->position());
    // The tower-top line rides on the stack, as the top-brick search leaves it.
    borderBottom->transform()->SetParent(oldStack->transform(), true);
    engine::Vector3 borderAt = borderBottom->transform()->position();

    mode->AddStack();

    Stack* newStack = stack();
    ASSERT_NE(newStack, nullptr);
    EXPECT_NE(newStack, oldStack);
    EXPECT_EQ(newStack->transform()->parent(), container->transform());
    EXPECT_NEAR(newStack->transform()->position().y, oldFloor, 1e-5) << "the segment starts where the old floor was";
    for (size_t i = 0; i < tower.size(); ++i) {
        EXPECT_EQ(tower[i]->transform()->parent(), newStack->transform());
        EXPECT_NEAR(tower[i]->transform()->position().y, positions[i].y, 1e-5);
    }
    EXPECT_EQ(borderBottom->transform()->parent(), newStack->transform());
    EXPECT_NEAR(borderBottom->transform()->position().y, borderAt.y, 1e-5);
    // The plain pointer is still good here, since the old segment lives until the next Tick; the
    // handle has to be made before that.
    engine::Handle<Stack> old = oldStack;
    Tick();
    EXPECT_FALSE(old) << "the old segment is destroyed with its floor";
    EXPECT_EQ(SceneFigures().size(), 4u + 3u);
    EXPECT_NEAR(floorY(), oldFloor - 3 * 0.2f, 1e-4);
}

// One segment of 8 is added and the old figures stay: 49 becomes 57, while 50 remains 50.
TEST_P(TowerSizeTest, ScoringTopsUpATowerBelowFiftyFigures) {
    const LevelCase& c = GetParam();
    BuildScene(c.towerFigures, 8);
    Tick();
    Stack* oldStack = stack();
    mode->OnBrickDestroyed(nullptr, engine::Vector3::zero());
    Tick();
    EXPECT_EQ(stack() != oldStack, c.rebuilt);
    EXPECT_EQ(SceneFigures().size(), static_cast<size_t>(c.towerFigures + (c.rebuilt ? 8 : 0)));
}

// The brick still exists when it is reported, so the upkeep has to leave it out of the count to
// find the figure empty. No Tick comes before the hit, so the figure has not started yet.
TEST_F(TowerTest, ScoringRemovesAFigureWhoseLastBrickWasScored) {
    BuildScene(60);
    Figure* single = MakeFigure(stack()->transform(), {0.0f, 5.0f, 0.0f}, {{0.1f, 0.0f, 0.1f}}, 1);
    Brick* brick = single->GetComponentInChildren<Brick>();
    engine::Handle<Figure> watched = single;
    mode->OnBrickDestroyed(brick, brick->transform()->position());
    Tick();
    EXPECT_FALSE(watched);
}

// The upkeep reads a started figure's own layers: a figure keeps its place exactly
// while a brick besides the scored one lives.
TEST_F(TowerTest, ScoringKeepsAStartedFigureWhileAnotherOfItsBricksLives) {
    BuildScene(60);
    Figure* single = MakeFigure(stack()->transform(), {0.0f, 5.0f, 0.0f}, {{0.1f, 0.0f, 0.1f}}, 1);
    Figure* pair = MakeFigure(stack()->transform(), {0.0f, 6.0f, 0.0f}, {{0.1f, 0.0f, 0.1f}, {-0.1f, 0.0f, 0.1f}}, 2);
    Tick();
    engine::Handle<Figure> watchedSingle = single;
    engine::Handle<Figure> watchedPair = pair;
    // Both figures are treated alike, each losing one brick; only the number of bricks they began
    // with, one or two, decides the outcome.
    for (Figure* figure : {single, pair}) {
        Brick* scored = figure->GetComponentInChildren<Brick>();
        mode->OnBrickDestroyed(scored, scored->transform()->position());
    }
    Tick();
    EXPECT_FALSE(watchedSingle) << "its only brick was scored";
    EXPECT_TRUE(watchedPair) << "its other brick still stands";
}

TEST_F(TowerTest, ScoringWhileTheTowerIsOutOfViewRaisesItFast) {
    BuildScene(60);
    // This single entry makes 0.1 the ordinary speed, so a different speed in the second row can
    // come only from the border's height. The switch lies between -7 and -8.
    mode->config.tower = {{0, 0.1f}};
    const struct {
        float borderY, speed;
    } cases[] = {{-7.0f, 0.1f}, {-8.0f, GameplayManager::OUT_OF_SCREEN_SPEED}};
    for (const auto& c : cases) {
        borderBottom->transform()->SetPosition({0.0f, c.borderY, 0.0f});
        mode->OnBrickDestroyed(nullptr, engine::Vector3::zero());
        EXPECT_FLOAT_EQ(manager->speed, c.speed) << "border at " << c.borderY;
    }
}

}  // namespace
