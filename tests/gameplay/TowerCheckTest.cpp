#include "GameplayManagerWorld.h"

namespace {

enum class Disturbance { None, RaisedBrick, FallingBrick, OutOfView, BorderOutOfScreen };

struct LayerCase {
    const char* name;
    Disturbance disturbance;
    bool cleared;
};

// A game in progress past the tutorial, its tower built by each test.
template <typename Case>
class TowerCheckWorld : public GameplayManagerWorld, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        GameplayManagerWorld::SetUp();
        PassTutorial();
        MakeManager();
        mode->isGameInProgress = true;
    }

    // Lets the bricks take their visuals and be culled once.
    void Settle() { Step(2); }
};

class TowerCheckTest : public TowerCheckWorld<LayerCase> {};

TEST_P(TowerCheckTest, ClearsOnlyALevelRestingVisibleLayer) {
    const LayerCase& c = GetParam();
    std::vector<Figure*> layer = MakeLayer(LayerCentre(0));
    std::vector<engine::Handle<Figure>> handles(layer.begin(), layer.end());
    engine::Handle<Figure> below = MakeTowerBrick({-0.1f, LayerCentre(1), -0.1f});
    switch (c.disturbance) {
        case Disturbance::RaisedBrick:
            layer[3]->transform()->Translate({0.0f, 0.05f, 0.0f}, engine::Space::World);
            break;
        case Disturbance::FallingBrick:
            layer[3]->SetVelocity({0.0f, -1.0f, 0.0f});
            break;
        case Disturbance::OutOfView:
            camera->transform()->SetPosition({0.0f, 30.0f, -10.0f});
            break;
        default:
            break;
    }
    Settle();
    if (c.disturbance == Disturbance::BorderOutOfScreen) {
        borderBottom->transform()->SetPosition({0.0f, -8.0f, 0.0f});
        manager->targetPositionY = -8.0f;
    }

    manager->CheckTower();
    Step(1);
    RunSeconds(0.4, kStep);

    for (const auto& figure : handles) EXPECT_EQ(Alive(figure), !c.cleared) << c.name;
    EXPECT_TRUE(Alive(below)) << "a brick above the layer is not part of it";
}

INSTANTIATE_TEST_SUITE_P(Layers, TowerCheckTest,
                         ::testing::Values(LayerCase{"level", Disturbance::None, true},
                                           LayerCase{"raised", Disturbance::RaisedBrick, false},
                                           LayerCase{"falling", Disturbance::FallingBrick, false},
                                           LayerCase{"outOfView", Disturbance::OutOfView, false},
                                           LayerCase{"borderOutOfScreen", Disturbance::BorderOutOfScreen, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only bricks on screen can be cleared, so the check casts its rays only at the
// heights such bricks reach, however far the floor lies below them.
TEST_F(TowerCheckTest, RaysAreCastOnlyWhereBricksOnScreenReach) {
    std::vector<Figure*> layer = MakeLayer(LayerCentre(3));
    engine::Handle<Figure> cleared = layer[0];
    Settle();
    const std::uint64_t rays = RaysOfATowerCheck();
    // Heights within a brick's reach of the layer: about seven, four rays at most each.
    EXPECT_LE(rays, 28u) << "heights from the floor up to the spawn line were all cast";
    RunSeconds(0.4, kStep);
    EXPECT_FALSE(cleared) << "the layer on screen is still cleared";
}

// A figure still falling above the tower cannot be part of a layer, so the heights
// it alone reaches are not cast at all, and a ray that meets only such a brick ends
// the look at its height; the settled layer below is cleared all the same.
TEST_F(TowerCheckTest, RaysAreCastOnlyWhereSettledBricksReach) {
    std::vector<Figure*> layer = MakeLayer(LayerCentre(0));
    engine::Handle<Figure> cleared = layer[0];
    std::vector<Figure*> falling = MakeLayer(LayerCentre(8));
    for (Figure* figure : falling) figure->SetVelocity({0.0f, -1e-3f, 0.0f});
    Settle();
    const std::uint64_t rays = RaysOfATowerCheck();
    // Five heights reach the settled layer from the floor up, four rays at most each.
    EXPECT_LE(rays, 20u) << "heights only the falling figure reaches were cast";
    RunSeconds(0.4, kStep);
    EXPECT_FALSE(Alive(cleared)) << "the settled layer is still cleared";
    for (Figure* figure : falling) EXPECT_FALSE(figure->isDestroying()) << "a falling figure is never cleared";
}

// The nearest brick along a ray need not count: a falling brick in front of a settled
// one hides nothing, and the settled one beyond still completes the layer.
TEST_F(TowerCheckTest, ABrickThatDoesNotCountHidesNoneBehindIt) {
    std::vector<Figure*> layer = MakeLayer(LayerCentre(0));
    std::vector<engine::Handle<Figure>> handles(layer.begin(), layer.end());
    // One quadrant's brick stands farther out on its diagonal; a falling brick takes its place.
    layer[0]->transform()->SetPosition({-0.35f, LayerCentre(0), -0.35f});
    engine::Handle<Figure> falling = MakeTowerBrick({-0.1f, LayerCentre(0), -0.1f});
    falling->SetVelocity({0.0f, -1e-3f, 0.0f});
    Settle();
    manager->CheckTower();
    Step(1);
    RunSeconds(0.4, kStep);
    for (const auto& figure : handles) EXPECT_FALSE(Alive(figure)) << "the layer behind the falling brick stays";
    EXPECT_TRUE(Alive(falling)) << "a falling brick is never cleared";
}

struct MissingQuadrantCase {
    const char* name;
    engine::Vector3 missing;
};

class MissingQuadrantTest : public TowerCheckWorld<MissingQuadrantCase> {};

// Layers that miss the same quadrant are found incomplete by one ray each once the
// first of them showed which quadrant it is, whichever diagonal that is; the full
// layer below them is cleared all the same, its own four bricks and no others.
TEST_P(MissingQuadrantTest, ARunOfLayersMissingOneQuadrantCostsARayEach) {
    std::vector<engine::Handle<Figure>> partial;
    for (int level = 1; level <= 4; ++level) {
        for (engine::Vector3 cell : {engine::Vector3{-0.1f, 0, -0.1f}, engine::Vector3{0.1f, 0, -0.1f},
                                     engine::Vector3{-0.1f, 0, 0.1f}, engine::Vector3{0.1f, 0, 0.1f}}) {
            if (cell == GetParam().missing) continue;
            partial.emplace_back(MakeTowerBrick({cell.x, LayerCentre(level), cell.z}));
        }
    }
    std::vector<Figure*> full = MakeLayer(LayerCentre(0));
    std::vector<engine::Handle<Figure>> cleared(full.begin(), full.end());
    Step(2);
    const std::uint64_t rays = RaysOfATowerCheck();
    // Four rays at most at each height reaching the full layer, one at each above it.
    EXPECT_LE(rays, 20u) << "the missing quadrant is looked for last at every height";
    RunSeconds(0.4, kStep);
    for (const auto& figure : cleared) EXPECT_FALSE(Alive(figure)) << "the full layer stays";
    for (const auto& figure : partial) EXPECT_TRUE(Alive(figure)) << "a brick of an incomplete layer is cleared";
}

INSTANTIATE_TEST_SUITE_P(Quadrants, MissingQuadrantTest,
                         ::testing::Values(MissingQuadrantCase{"firstDiagonal", {0.1f, 0, 0.1f}},
                                           MissingQuadrantCase{"lastDiagonal", {-0.1f, 0, -0.1f}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A check remembers where the tower had its holes, so the next one looks there first;
// a hole since filled is looked at all the same, and its layer is cleared.
TEST_F(TowerCheckTest, AQuadrantFoundEmptyBeforeIsLookedAtAgain) {
    const engine::Vector3 missing{-0.1f, 0, -0.1f};
    std::vector<std::vector<engine::Handle<Figure>>> layers(3);
    for (int level = 0; level < 3; ++level) {
        for (engine::Vector3 cell : {engine::Vector3{0.1f, 0, -0.1f}, engine::Vector3{-0.1f, 0, 0.1f},
                                     engine::Vector3{0.1f, 0, 0.1f}}) {
            layers[static_cast<size_t>(level)].emplace_back(MakeTowerBrick({cell.x, LayerCentre(level), cell.z}));
        }
    }
    Settle();
    const std::uint64_t first = RaysOfATowerCheck();
    const std::uint64_t again = RaysOfATowerCheck();
    EXPECT_LT(again, first) << "the second check did not start where the first found the holes";

    layers[1].emplace_back(MakeTowerBrick({missing.x, LayerCentre(1), missing.z}));
    Settle();
    RaysOfATowerCheck();
    RunSeconds(0.4, kStep);
    for (size_t level = 0; level < layers.size(); ++level) {
        for (const auto& figure : layers[level]) EXPECT_EQ(Alive(figure), level != 1) << "layer " << level;
    }
}

TEST_F(TowerCheckTest, ClearedBricksGoOnlyAfterTheirDelay) {
    std::vector<Figure*> layer = MakeLayer(LayerCentre(0));
    engine::Handle<Figure> first = layer[0];
    Settle();
    manager->CheckTower();
    Step(1);
    RunSeconds(0.2, kStep);
    EXPECT_TRUE(first) << "destroyed 0.3 s after the check, not at once";
    RunSeconds(0.2, kStep);
    EXPECT_FALSE(first);
    EXPECT_FALSE(manager->towerCheckRunning());
}

TEST_F(TowerCheckTest, AnUnsettledLayerIsLookedAtAgain) {
    std::vector<Figure*> layer = MakeLayer(LayerCentre(0));
    layer[2]->transform()->Translate({0.0f, 0.05f, 0.0f}, engine::Space::World);
    Settle();
    manager->CheckTower();
    Step(3);
    EXPECT_TRUE(manager->towerCheckRunning()) << "a fresh check follows every physics step";

    layer[2]->transform()->Translate({0.0f, -0.05f, 0.0f}, engine::Space::World);
    engine::Handle<Figure> settled = layer[2];
    Step(2);
    RunSeconds(0.4, kStep);
    EXPECT_FALSE(settled) << "once level, the layer is cleared without another trigger";
}

struct LossCase {
    float belowSpawn;
    bool lost;
};

class LossLineTest : public GameplayManagerWorld, public ::testing::WithParamInterface<LossCase> {};

TEST_P(LossLineTest, TopBrickAboveTheLineLosesAtOnce) {
    PassTutorial();
    MakeManager();
    mode->isGameInProgress = true;
    MakeTowerBrick({-0.1f, kSpawnY - GetParam().belowSpawn, -0.1f});
    Step(1);

    EXPECT_EQ(manager->CheckLoose(true), GetParam().lost);
    EXPECT_EQ(manager->completed, GetParam().lost);
}

INSTANTIATE_TEST_SUITE_P(Heights, LossLineTest, ::testing::Values(LossCase{0.29f, true}, LossCase{0.31f, false}));

TEST_F(TowerCheckTest, TopBrickIgnoresTheHandAndThePreview) {
    engine::Handle<Figure> tower = MakeTowerBrick({-0.1f, LayerCentre(2), -0.1f});
    Figure* hand = MakeTowerBrick({-0.1f, LayerCentre(10), -0.1f});
    Figure* preview = MakeTowerBrick({-0.1f, LayerCentre(12), -0.1f});
    manager->figureActive = hand;
    manager->figureNext = preview;
    Step(1);
    manager->SetTopBrick();
    ASSERT_TRUE(manager->figureTop);
    EXPECT_EQ(manager->figureTop.get(), tower.get());
    EXPECT_NEAR(manager->targetPositionY, LayerCentre(2) + 0.1f, 1e-4f);
}

struct SpeedCase {
    float topY;
    float speed;
};

class OutOfScreenSpeedTest : public GameplayManagerWorld, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(OutOfScreenSpeedTest, SpeedFollowsTheTowerTop) {
    PassTutorial();
    MakeManager();
    manager->speedTarget = 0.5f;
    MakeTowerBrick({-0.1f, GetParam().topY - 0.1f, -0.1f});
    Step(1);
    manager->SetTopBrick();
    EXPECT_FLOAT_EQ(manager->speed, GetParam().speed);
}

INSTANTIATE_TEST_SUITE_P(Tops, OutOfScreenSpeedTest,
                         ::testing::Values(SpeedCase{-7.6f, GameplayManager::OUT_OF_SCREEN_SPEED},
                                           SpeedCase{-7.2f, 0.5f}));

}  // namespace
