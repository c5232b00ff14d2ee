#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Lcg.h"
#include "physics/PhysicsWorld.h"
#include "physics/RayBoxIntersection.h"
#include "physics/UniformGrid.h"

namespace physics {
namespace {

using engine::Quaternion;
using engine::Vector3;

struct Box {
    ColliderId id;
    Vector3 center;
    Quaternion rotation;
    Vector3 halfExtents;
};

struct Scene {
    PhysicsWorld world;
    std::vector<Box> boxes;
    Lcg rng{12345};

    Box RandomPose(Box box) {
        box.center = {rng.Uniform(-2, 2), rng.Uniform(-3, 3), rng.Uniform(-2, 2)};
        box.rotation = Quaternion::Euler(rng.Uniform(0, 360), rng.Uniform(0, 360), rng.Uniform(0, 360));
        return box;
    }

    explicit Scene(int count) {
        for (int i = 0; i < count; ++i) {
            Box box;
            // Every tenth box spans many cells and so is kept out of the grid.
            const float scale = i % 10 == 0 ? 1.5f : 0.15f;
            box.halfExtents = {rng.Uniform(0.02f, scale), rng.Uniform(0.02f, scale), rng.Uniform(0.02f, scale)};
            box = RandomPose(box);
            box.id = world.AddBox({.center = box.center, .rotation = box.rotation, .halfExtents = box.halfExtents});
            boxes.push_back(box);
        }
    }

    // Every box tested, no broad phase.
    std::vector<std::pair<float, ColliderId>> BruteForce(Vector3 origin, Vector3 direction, float maxDistance) const {
        std::vector<std::pair<float, ColliderId>> found;
        for (const Box& box : boxes) {
            RayBoxContact contact;
            BoxShape shape = BoxShape::FromPose(box.center, box.rotation, box.halfExtents);
            if (IntersectRayBox(shape, origin, direction.normalized(), WorldSettings{}.skin, contact) ==
                    RayBoxResult::Hit &&
                contact.distance <= maxDistance)
                found.push_back({contact.distance, box.id});
        }
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return found;
    }

    void ExpectSameAsBruteForce(int rays, std::size_t bufferSize) {
        std::vector<RaycastHit> hits(bufferSize);
        for (int r = 0; r < rays; ++r) {
            Vector3 origin{rng.Uniform(-4, 4), rng.Uniform(-5, 5), rng.Uniform(-4, 4)};
            Vector3 direction{rng.Uniform(-1, 1), rng.Uniform(-1, 1), rng.Uniform(-1, 1)};
            float maxDistance = rng.Uniform(0.5f, 12.0f);
            auto expected = BruteForce(origin, direction, maxDistance);
            int count = world.RaycastNonAlloc(origin, direction, hits, maxDistance);
            ASSERT_EQ(count, static_cast<int>(std::min(expected.size(), bufferSize))) << "ray " << r;
            for (int i = 0; i < count; ++i) {
                EXPECT_EQ(hits[i].colliderId, expected[i].second) << "ray " << r << " hit " << i;
                EXPECT_NEAR(hits[i].distance, expected[i].first, 1e-4f);
            }
        }
    }
};

TEST(BroadPhase, FindsWhatTestingEveryBoxFinds) {
    Scene scene(300);
    scene.ExpectSameAsBruteForce(400, 64);
}

TEST(BroadPhase, BoxesKeptLooseAndMovedAreFoundAsTestingEveryBoxFinds) {
    Scene scene(200);
    for (size_t i = 0; i < 20; ++i) scene.world.SetKeptLoose(scene.boxes[i].id, true);
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < 20; ++i) {
            Box& box = scene.boxes[i];
            box = scene.RandomPose(box);
            scene.world.SetPose(box.id, box.center, box.rotation);
        }
        scene.ExpectSameAsBruteForce(300, 64);
    }
}

TEST(BroadPhase, ASmallBufferKeepsWhatTestingEveryBoxRanksNearest) {
    Scene scene(300);
    scene.ExpectSameAsBruteForce(400, 2);
}

TEST(BroadPhase, StaysRightWhileBoxesMoveAndToggle) {
    Scene scene(200);
    for (int round = 0; round < 5; ++round) {
        for (std::size_t i = round % 2; i < scene.boxes.size(); i += 2) {
            scene.boxes[i] = scene.RandomPose(scene.boxes[i]);
            scene.world.SetPose(scene.boxes[i].id, scene.boxes[i].center, scene.boxes[i].rotation);
        }
        // Boxes that leave take their place in the brute-force list with them.
        Box removed = scene.boxes.back();
        scene.boxes.pop_back();
        scene.world.SetEnabled(removed.id, false);
        scene.ExpectSameAsBruteForce(100, 16);
        scene.world.Remove(removed.id);
        scene.ExpectSameAsBruteForce(20, 16);
    }
}

TEST(BroadPhase, SyncsManyPosesAtOnce) {
    Scene scene(100);
    std::vector<ColliderId> ids;
    std::vector<Pose> poses;
    for (Box& box : scene.boxes) {
        box = scene.RandomPose(box);
        ids.push_back(box.id);
        poses.push_back({box.center, box.rotation});
    }
    scene.world.SetPoses(ids, poses);
    scene.ExpectSameAsBruteForce(200, 16);
}

// A box kept in a turning frame from outside it sweeps a ring through the frame's
// coordinates; the cells it once covered must not crowd the others out of the grid.
TEST(BroadPhase, BoxesThatSweepFarStayInTheGridAndAreFoundWhereTheyAre) {
    WorldSettings settings;
    settings.maxGridCells = 4096;
    PhysicsWorld world(settings);
    const Vector3 half{0.1f, 0.1f, 0.1f};
    const ColliderId still = world.AddBox({.center = {0, 0.1f, 0}, .halfExtents = half});
    const ColliderId orbiting = world.AddBox({.center = {2, 0.1f, 0}, .halfExtents = half});
    for (int step = 0; step <= 360; step += 5) {
        const float angle = static_cast<float>(step) * 3.14159265f / 180.0f;
        const Vector3 place{8.0f * std::cos(angle), 0.1f, 8.0f * std::sin(angle)};
        world.SetPose(orbiting, place, Quaternion::identity());
        ASSERT_EQ(world.looseCount(), 0u) << "step " << step;
        ASSERT_LE(world.gridCellCount(), settings.maxGridCells);
        RaycastHit hit;
        ASSERT_TRUE(world.Raycast(place + Vector3{0, 1, 0}, Vector3::down(), hit)) << "step " << step;
        EXPECT_EQ(hit.colliderId, orbiting) << "step " << step;
        ASSERT_TRUE(world.Raycast({0, 1, 0}, Vector3::down(), hit)) << "step " << step;
        EXPECT_EQ(hit.colliderId, still) << "step " << step;
    }
}

// A hovering figure seen from a rising tower's frame creeps down through the frame a
// cell at a time; the block must not be copied for every cell it crosses, nor when
// it nears the limit of its size.
TEST(BroadPhase, ABoxCreepingOutwardCopiesTheBlockRarelyUpToItsLimit) {
    constexpr std::int64_t kLimit = 20000;
    UniformGrid grid(0.2f, 1e-4f, kLimit);
    ASSERT_TRUE(grid.Insert(0, CellRange{0, 0, 0, 9, 9, 9}));
    CellRange creeping{0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(grid.Insert(1, creeping));
    int steps = 0;
    for (;; ++steps) {
        CellRange next = creeping;
        --next.y0;
        --next.y1;
        grid.Erase(1, creeping);
        if (!grid.Insert(1, next)) break;
        creeping = next;
    }
    EXPECT_GT(steps, 150) << "the block grew as far as the limit allows";
    EXPECT_LE(grid.cellCount(), kLimit);
    EXPECT_LE(grid.growths(), 16) << "over " << steps << " steps";
}

// The preview and the hand hang outside the turning tower's frame, so in its space they
// move every frame: kept loose, they are found wherever they go without the block of
// cells growing after them or being rewritten at every pose.
TEST(BroadPhase, ABoxKeptLooseSweepsARingWithoutTouchingTheCells) {
    PhysicsWorld world;
    const Vector3 half{0.1f, 0.1f, 0.1f};
    for (int layer = 0; layer < 40; ++layer)
        world.AddBox({.center = {0.1f, 0.1f + 0.2f * static_cast<float>(layer), 0.1f}, .halfExtents = half});
    const ColliderId preview = world.AddBox({.center = {2.8f, 6.0f, 0.0f}, .halfExtents = half});
    world.SetKeptLoose(preview, true);
    const std::int64_t cells = world.gridCellCount();
    EXPECT_EQ(world.looseCount(), 1u);
    for (int step = 0; step <= 360; step += 3) {
        const float angle = static_cast<float>(step) * 3.14159265f / 180.0f;
        const Vector3 place{2.8f * std::cos(angle), 6.0f - 0.01f * static_cast<float>(step), 2.8f * std::sin(angle)};
        world.SetPose(preview, place, Quaternion::Euler(0, static_cast<float>(step), 0));
        RaycastHit hit;
        ASSERT_TRUE(world.Raycast(place + Vector3{0, 1, 0}, Vector3::down(), hit)) << "step " << step;
        EXPECT_EQ(hit.colliderId, preview) << "step " << step;
    }
    EXPECT_EQ(world.gridCellCount(), cells);
    // Taken into the tower, it goes to the cells and is still found.
    world.SetPose(preview, {-0.1f, 8.1f, 0.1f}, Quaternion::identity());
    world.SetKeptLoose(preview, false);
    EXPECT_EQ(world.looseCount(), 0u);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({-0.1f, 9.0f, 0.1f}, Vector3::down(), hit));
    EXPECT_EQ(hit.colliderId, preview);
}

// A box far beside a tower (the preview, seen from the tower's frame) is tested by
// every query instead of stretching the block of cells over the space between.
TEST(BroadPhase, AStrayBoxFarFromTheRestIsLeftOutOfTheBlockAndStillFound) {
    PhysicsWorld world;
    const Vector3 half{0.1f, 0.1f, 0.1f};
    std::vector<ColliderId> tower;
    for (int layer = 0; layer < 40; ++layer)
        tower.push_back(world.AddBox({.center = {0.1f, 0.1f + 0.2f * static_cast<float>(layer), 0.1f}, .halfExtents = half}));
    const std::int64_t towerCells = world.gridCellCount();
    const ColliderId stray = world.AddBox({.center = {30.0f, 4.0f, 0.1f}, .halfExtents = half});
    EXPECT_EQ(world.looseCount(), 1u);
    EXPECT_EQ(world.gridCellCount(), towerCells);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({30.0f, 6.0f, 0.1f}, Vector3::down(), hit));
    EXPECT_EQ(hit.colliderId, stray);
    ASSERT_TRUE(world.Raycast({0.1f, 9.0f, 0.1f}, Vector3::down(), hit));
    EXPECT_EQ(hit.colliderId, tower.back());
    // Moved back beside the tower, it joins the block again.
    world.SetPose(stray, {0.5f, 4.0f, 0.1f}, Quaternion::identity());
    EXPECT_EQ(world.looseCount(), 0u);
    ASSERT_TRUE(world.Raycast({0.5f, 6.0f, 0.1f}, Vector3::down(), hit));
    EXPECT_EQ(hit.colliderId, stray);
}

}  // namespace
}  // namespace physics
