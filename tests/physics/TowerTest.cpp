/*
 * Casts rays through a stack of bricks to check that the physics world reports the right colliders
 * at the right distances however the stack is turned. Tower builds the world and keeps the brick
 * ids by layer and quadrant. The tests aim with the same geometry that placed the bricks, so an
 * expected hit is simply looked up. Each test runs once for every yaw in the list at the end.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "physics/PhysicsWorld.h"

namespace physics {
namespace {

using engine::Quaternion;
using engine::Vector3;

constexpr float kBrick = 0.2f;
// Height of the floor's upper face, on which layer 0 rests: that layer's centres lie at -3.2 and
// its bricks span -3.3 to -3.1.
constexpr float kFloorHeight = -3.3f;

// Four bricks a layer, one per quadrant around the vertical axis, standing on
// a floor and turned as a whole by `yaw` degrees the way the tower turns.
struct Tower {
    PhysicsWorld world;
    // Has to agree with the poses held by the world, because BrickCenter and Diagonal work from
    // it.
    Quaternion turn;
    ColliderId floor;
    std::vector<std::array<ColliderId, 4>> layers;

    // Quadrant signs of (right, forward), in the order of Diagonal().
    static constexpr float kSigns[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

    Tower(int layerCount, float yaw) : turn(Quaternion::Euler(0, yaw, 0)) {
        floor = world.AddBox({.center = {0, kFloorHeight - 0.5f, 0}, .halfExtents = {3, 0.5f, 3}, .tag = "Quad"});
        for (int layer = 0; layer < layerCount; ++layer) {
            std::array<ColliderId, 4> bricks;
            for (int q = 0; q < 4; ++q)
                bricks[q] = world.AddBox({.center = BrickCenter(layer, q), .rotation = turn,
                                          .halfExtents = {kBrick / 2, kBrick / 2, kBrick / 2}, .tag = "Brick"});
            layers.push_back(bricks);
        }
    }

    Vector3 BrickCenter(int layer, int quadrant) const {
        Vector3 local{kSigns[quadrant][0] * kBrick / 2, 0, kSigns[quadrant][1] * kBrick / 2};
        return turn * local + Vector3{0, LayerCenterHeight(layer), 0};
    }
    static float LayerCenterHeight(int layer) { return kFloorHeight + kBrick / 2 + kBrick * layer; }

    Vector3 Diagonal(int quadrant) const {
        Vector3 r = turn * Vector3::right();
        Vector3 f = turn * Vector3::forward();
        // Same horizontal direction as from the axis to the quadrant's brick centre, so a level
        // ray from the axis runs corner to corner through that brick.
        return (r * kSigns[quadrant][0] + f * kSigns[quadrant][1]).normalized();
    }

    void TurnTo(float yaw) {
        // Must come before the loop: BrickCenter reads turn, and with the old value the bricks
        // would be put back where they already stand.
        turn = Quaternion::Euler(0, yaw, 0);
        for (int layer = 0; layer < static_cast<int>(layers.size()); ++layer)
            for (int q = 0; q < 4; ++q) world.SetPose(layers[layer][q], BrickCenter(layer, q), turn);
    }
};

class TowerTest : public testing::TestWithParam<float> {};

TEST_P(TowerTest, EachDiagonalFromTheAxisFindsItsQuadrantsBrickAtDistanceZero) {
    Tower tower(40, GetParam());
    std::array<RaycastHit, 256> hits;
    for (int layer = 0; layer < 40; ++layer) {
        // This point is on the vertical edge shared by all four bricks of the layer, so the ray
        // starts on the surface of each and must report just the one it enters.
        const Vector3 origin{0, Tower::LayerCenterHeight(layer), 0};
        for (int q = 0; q < 4; ++q) {
            int count = tower.world.RaycastNonAlloc(origin, tower.Diagonal(q), hits, 1.0f);
            ASSERT_EQ(count, 1) << "layer " << layer << " quadrant " << q;
            EXPECT_EQ(hits[0].colliderId, tower.layers[layer][q]) << "layer " << layer << " quadrant " << q;
            EXPECT_LT(hits[0].distance, 1e-4f);
        }
    }
}

TEST_P(TowerTest, RaysAlongTheFacesBetweenLayersHitNothing) {
    Tower tower(10, GetParam());
    std::array<RaycastHit, 16> hits;
    // Layer 0 is left out because its lower face is the floor's upper face, not a joint between
    // bricks.
    for (int layer = 1; layer < 10; ++layer) {
        const Vector3 origin{0, Tower::LayerCenterHeight(layer) - kBrick / 2, 0};
        for (int q = 0; q < 4; ++q)
            EXPECT_EQ(tower.world.RaycastNonAlloc(origin, tower.Diagonal(q), hits, 1.0f), 0)
                << "layer " << layer << " quadrant " << q;
    }
}

TEST_P(TowerTest, ADownwardRayFromABrickCentreFindsTheBricksBelowThenTheFloor) {
    Tower tower(12, GetParam());
    // At most five hits are due, so the sixth slot lets a surplus hit show in the count.
    std::array<RaycastHit, 6> hits;
    for (int layer = 0; layer < 12; ++layer) {
        for (int q = 0; q < 4; ++q) {
            int count = tower.world.RaycastNonAlloc(tower.BrickCenter(layer, q), {0, -1, 0}, hits, 1.0f);
            // The brick around the origin is not counted. Those below have their tops 0.1, 0.3,
            // 0.5, 0.7 and 0.9 away; a sixth at 1.1 is beyond the ray's length of 1. The floor is
            // 0.1 + 0.2 * layer away, so layer 4 reaches it at 0.9 and layer 5 does not.
            const int below = std::min(layer, 5);
            const bool floorInReach = layer < 5;
            ASSERT_EQ(count, below + (floorInReach ? 1 : 0)) << "layer " << layer << " quadrant " << q;
            for (int i = 0; i < below; ++i) {
                // Hits must come nearest first: from layer 7, hits[0] is layer 6 and hits[4] is
                // layer 2.
                EXPECT_EQ(hits[i].colliderId, tower.layers[layer - 1 - i][q]);
                EXPECT_NEAR(hits[i].distance, 0.1f + 0.2f * i, 1e-4f);
            }
            if (floorInReach) {
                EXPECT_TRUE(hits[count - 1].CompareTag("Quad"));
            }
        }
    }
}

TEST_P(TowerTest, TurningTheTowerRebinsItsBricks) {
    // Built unturned, so that the bricks reach their final places through SetPose alone.
    Tower tower(20, 0.0f);
    tower.TurnTo(GetParam());
    std::array<RaycastHit, 8> hits;
    for (int layer = 0; layer < 20; ++layer) {
        for (int q = 0; q < 4; ++q) {
            const Vector3 origin{0, Tower::LayerCenterHeight(layer), 0};
            ASSERT_EQ(tower.world.RaycastNonAlloc(origin, tower.Diagonal(q), hits, 1.0f), 1);
            EXPECT_EQ(hits[0].colliderId, tower.layers[layer][q]);
            // Through the brick's far corner region: a ray from outside, aimed at its centre.
            const Vector3 centre = tower.BrickCenter(layer, q);
            const Vector3 outside = centre + tower.Diagonal(q) * 2.0f;
            // The ray goes on 1 past the centre, across the axis and into the opposite brick, so
            // only the first hit is fixed.
            ASSERT_GE(tower.world.RaycastNonAlloc(outside, centre - outside, hits, 3.0f), 1);
            EXPECT_EQ(hits[0].colliderId, tower.layers[layer][q]);
            // Entry is at the outer vertical edge, half a diagonal before the centre: 2 - 0.1414 =
            // 1.8586. The direction passed in has length 2, so this also shows that distances do
            // not scale with it.
            EXPECT_NEAR(hits[0].distance, 2.0f - 0.1f * 1.41421356f, 1e-4f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Turns, TowerTest, testing::Values(0.0f, 37.0f, 90.0f, 200.5f, 315.0f));

}  // namespace
}  // namespace physics
