/*
 * Exercises PhysicsWorld through its public calls: first what a ray query returns, with its order,
 * full buffers, distance limits and degenerate input, then whether queries notice boxes that were
 * moved, disabled, removed, retagged or given a non-finite pose. Most tests stack cubes 0.2 high
 * on the line x = z = 0.1 and cast along it, so expected distances can be counted in steps of 0.2.
 * Each test builds its own world; the log capture is the one thing set outside it, and the test
 * that sets it puts it back.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/Log.h"
#include "physics/PhysicsWorld.h"

namespace physics {
namespace {

using engine::Quaternion;
using engine::Vector3;

// Half extents, so a cube measures 0.2 along each side.
constexpr Vector3 kCube{0.1f, 0.1f, 0.1f};

// Gives no rotation, so the cubes stand as BoxDef's default has them; the expected distances count
// on that being axis-aligned.
ColliderId AddCube(PhysicsWorld& world, Vector3 center, std::string_view tag = "Brick") {
    return world.AddBox({.center = center, .halfExtents = kCube, .tag = tag});
}

// A column of cubes of 0.2 standing on one another at x = z = 0.1, y = 0.1, 0.3, ...
struct Column {
    PhysicsWorld world;
    // Ordered from the bottom up: cubes[i] reaches from 0.2 * i to 0.2 * i + 0.2.
    std::vector<ColliderId> cubes;

    explicit Column(int count) {
        for (int i = 0; i < count; ++i) cubes.push_back(AddCube(world, {0.1f, 0.1f + 0.2f * i, 0.1f}));
    }
};

TEST(PhysicsWorld, ReportsHitsNearestFirstAndSkipsTheBoxHoldingTheOrigin) {
    Column column(8);
    std::array<RaycastHit, 16> hits;
    // From the centre of the top cube, straight down.
    int count = column.world.RaycastNonAlloc({0.1f, 1.5f, 0.1f}, {0, -2, 0}, hits);
    // Seven of the eight cubes, since the origin lies within the top one.
    ASSERT_EQ(count, 7);
    for (int i = 0; i < count; ++i) {
        // cubes[7] holds the origin, so hit 0 is cubes[6] and hit 6 is cubes[0].
        EXPECT_EQ(hits[i].colliderId, column.cubes[6 - i]) << "hit " << i;
        // The direction has length 2, yet distances are in world units: the first top face is at
        // 1.4, 0.1 below the origin at 1.5.
        EXPECT_NEAR(hits[i].distance, 0.1f + 0.2f * i, 1e-5f);
        EXPECT_NEAR(hits[i].point.y, 1.4f - 0.2f * i, 1e-5f);
        EXPECT_EQ(hits[i].normal, (Vector3{0, 1, 0}));
        EXPECT_EQ(hits[i].tag, "Brick");
    }
}

TEST(PhysicsWorld, AFullBufferKeepsTheNearestHits) {
    Column column(20);
    std::array<RaycastHit, 3> hits;
    // From above, so the grid walk meets far cubes only after the near ones;
    // from below, so the near ones are met last.
    ASSERT_EQ(column.world.RaycastNonAlloc({0.1f, 10, 0.1f}, {0, -1, 0}, hits), 3);
    // The count is of slots filled, not of the twenty cubes crossed, and the slots hold cubes 19,
    // 18 and 17.
    EXPECT_EQ(hits[0].colliderId, column.cubes[19]);
    EXPECT_EQ(hits[2].colliderId, column.cubes[17]);
    ASSERT_EQ(column.world.RaycastNonAlloc({0.1f, -5, 0.1f}, {0, 1, 0}, hits), 3);
    EXPECT_EQ(hits[0].colliderId, column.cubes[0]);
    EXPECT_EQ(hits[1].colliderId, column.cubes[1]);
    EXPECT_EQ(hits[2].colliderId, column.cubes[2]);
    // The bottom of cubes[2] is at y = 0.4, 5.4 above the origin at -5.
    EXPECT_NEAR(hits[2].distance, 5.4f, 1e-4f);
}

TEST(PhysicsWorld, RespectsMaxDistance) {
    Column column(10);
    std::array<RaycastHit, 16> hits;
    struct Case {
        float maxDistance;
        int expected;
    };
    // Cube tops lie below the origin at 0.1, 0.3, 0.5 ...
    for (Case c : {Case{0.099f, 0}, Case{0.101f, 1}, Case{0.35f, 2}, Case{1.0f, 5}, Case{100.0f, 9}}) {
        // The origin is the centre of the tenth cube, which is why even a reach of 100 gives nine.
        // A reach of 1.0 takes in the tops at 0.1, 0.3, 0.5, 0.7 and 0.9; 0.099 and 0.101 fall
        // just either side of the first.
        EXPECT_EQ(column.world.RaycastNonAlloc({0.1f, 1.9f, 0.1f}, {0, -1, 0}, hits, c.maxDistance), c.expected)
            << "max distance " << c.maxDistance;
    }
}

TEST(PhysicsWorld, DegenerateQueriesFindNothing) {
    Column column(3);
    std::array<RaycastHit, 4> hits;
    // A proper ray from here would cross all three cubes. No direction, no room for hits and a
    // negative reach must each give a plain 0.
    EXPECT_EQ(column.world.RaycastNonAlloc({0.1f, 2, 0.1f}, {0, 0, 0}, hits), 0);
    EXPECT_EQ(column.world.RaycastNonAlloc({0.1f, 2, 0.1f}, {0, -1, 0}, std::span<RaycastHit>{}), 0);
    EXPECT_EQ(column.world.RaycastNonAlloc({0.1f, 2, 0.1f}, {0, -1, 0}, hits, -1.0f), 0);
}

TEST(PhysicsWorld, DirectionsOfAnyFiniteLengthCastAlike) {
    Column column(8);
    std::array<RaycastHit, 16> hits;
    // Squaring these lengths in float goes wrong at the ends: 1e-20 squared is too small for full
    // precision and 1e30 squared overflows to infinity, so a plain division by the length would
    // lose the direction.
    for (float scale : {1e-20f, 1e-6f, 1.0f, 1e6f, 1e19f, 1e30f}) {
        int count = column.world.RaycastNonAlloc({0.1f, 1.5f, 0.1f}, Vector3{0, -1, 0} * scale, hits);
        EXPECT_EQ(count, 7) << "direction scaled by " << scale;
    }
}

TEST(PhysicsWorld, MovedBoxesAreFoundAtTheirNewPlaceOnly) {
    PhysicsWorld world;
    ColliderId cube = AddCube(world, {0.1f, 0.1f, 0.1f});
    RaycastHit hit;
    const Vector3 far{5.3f, -7.1f, 2.1f};
    world.SetPose(cube, far, Quaternion::identity());
    // No limit is given, so this would find the cube anywhere along the line if it were still
    // listed at its old place.
    EXPECT_FALSE(world.Raycast({0.1f, 1, 0.1f}, {0, -1, 0}, hit));
    ASSERT_TRUE(world.Raycast(far + Vector3{0, 1, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.colliderId, cube);
    // The ray starts 1 above the centre and the top face is 0.1 above it, leaving 0.9; the move up
    // by 0.05 below makes that 0.85.
    EXPECT_NEAR(hit.distance, 0.9f, 1e-5f);
    // A small move inside its cells still updates what the narrow test sees.
    world.SetPose(cube, far + Vector3{0, 0.05f, 0}, Quaternion::identity());
    ASSERT_TRUE(world.Raycast(far + Vector3{0, 1, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 0.85f, 1e-5f);
}

TEST(PhysicsWorld, DisabledAndRemovedBoxesAreNotHit) {
    PhysicsWorld world;
    ColliderId lower = AddCube(world, {0.1f, 0.1f, 0.1f});
    ColliderId upper = AddCube(world, {0.1f, 0.3f, 0.1f});
    std::array<RaycastHit, 4> hits;
    const Vector3 origin{0.1f, 2, 0.1f};

    // Disabling is reversible under the same id, unlike Remove further down, which makes the id
    // stale.
    world.SetEnabled(upper, false);
    ASSERT_EQ(world.RaycastNonAlloc(origin, {0, -1, 0}, hits), 1);
    EXPECT_EQ(hits[0].colliderId, lower);
    world.SetEnabled(upper, true);
    EXPECT_EQ(world.RaycastNonAlloc(origin, {0, -1, 0}, hits), 2);

    world.Remove(upper);
    EXPECT_FALSE(world.IsValid(upper));
    ASSERT_EQ(world.RaycastNonAlloc(origin, {0, -1, 0}, hits), 1);
    EXPECT_EQ(hits[0].colliderId, lower);
    // The freed slot is reused under a new generation, so the old id stays stale.
    ColliderId reused = AddCube(world, {0.1f, 0.3f, 0.1f});
    EXPECT_EQ(reused.index, upper.index);
    EXPECT_FALSE(world.IsValid(upper));
    EXPECT_TRUE(world.IsValid(reused));
    // Three boxes were added and one removed, so lower and reused remain.
    EXPECT_EQ(world.colliderCount(), 2);
}

TEST(PhysicsWorld, ALargeFloorIsHitWhereverTheRayIs) {
    PhysicsWorld world;
    // Only its address matters: the hit must hand back the same pointer.
    int owner = 0;
    ColliderId floor = world.AddBox(
        {.center = {0, -0.05f, 0}, .halfExtents = {50, 0.05f, 50}, .tag = "Quad", .userData = &owner});
    AddCube(world, {0.1f, 0.1f, 0.1f});
    std::array<RaycastHit, 4> hits;
    // The first ray passes through the cube before the floor, the second meets the floor alone, so
    // the floor is the last hit in both.
    for (Vector3 origin : {Vector3{0.1f, 1, 0.1f}, Vector3{-40, 3, 37}}) {
        int count = world.RaycastNonAlloc(origin, {0, -1, 0}, hits);
        // Stops the test on an empty answer, as count - 1 would then index before the array.
        ASSERT_GE(count, 1);
        EXPECT_EQ(hits[count - 1].colliderId, floor);
        EXPECT_TRUE(hits[count - 1].CompareTag("Quad"));
        EXPECT_EQ(hits[count - 1].userData, &owner);
        EXPECT_NEAR(hits[count - 1].point.y, 0.0f, 1e-5f);
    }
}

// Refilling the grid reorders the boxes of every cell, and with them hits at equal
// distances, so nobody may go on trusting answers from before it.
TEST(PhysicsWorld, ALaidOutGridTellsReadersThatAnythingMayHaveChanged) {
    PhysicsWorld world({.maxGridCells = 1000});
    AddCube(world, {0.1f, 0.1f, 0.1f});
    const ColliderId wanderer = AddCube(world, {0.3f, 0.1f, 0.1f});
    std::vector<Aabb> changed;

    const std::uint64_t beforeNearMove = world.structureVersion();
    world.SetPose(wanderer, {0.5f, 0.1f, 0.1f}, Quaternion::identity());
    EXPECT_TRUE(world.StructureChangesSince(beforeNearMove, changed)) << "a move within the grid keeps the cells' order";
    // True with an empty list tells a reader that nothing it remembers about structure has to be
    // dropped.
    EXPECT_TRUE(changed.empty());

    // Too far for the grid's most cells: it is laid out again around the boxes as they stand.
    const std::int64_t cellsBefore = world.gridCellCount();
    const std::uint64_t beforeFarMove = world.structureVersion();
    world.SetPose(wanderer, {1000.0f, 0.1f, 0.1f}, Quaternion::identity());
    // Proves the far move did force a new layout; otherwise the next check would be testing the
    // wrong thing.
    EXPECT_LT(world.gridCellCount(), cellsBefore) << "the grid was not laid out again";
    // False means the changes cannot be given as a list of regions, so a reader has to drop
    // everything.
    EXPECT_FALSE(world.StructureChangesSince(beforeFarMove, changed));
}

TEST(PhysicsWorld, TagsAreInternedAndCanChange) {
    PhysicsWorld world;
    std::string name = "Quad";
    ColliderId box = AddCube(world, {0.1f, 0.1f, 0.1f}, name);
    // Overwrites the caller's string: a world that had kept only a view of it would no longer
    // answer "Quad".
    name = "changed";
    EXPECT_EQ(world.GetTag(box), "Quad");
    world.SetTag(box, "Brick");
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0.1f, 1, 0.1f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.tag, "Brick");
}

TEST(PhysicsWorld, ANonFiniteBoxIsLeftOutUntilMovedBack) {
    PhysicsWorld world;
    ColliderId box = AddCube(world, {0.1f, 0.1f, 0.1f});
    RaycastHit hit;
    int warnings = 0;
    auto previous = engine::Log::SetCapture([&](engine::LogLevel level, std::string_view) {
        if (level == engine::LogLevel::Warning) ++warnings;
    });
    // Two bad poses in a row, in different coordinates, count as one run and so give one warning.
    world.SetPose(box, {std::nanf(""), 0, 0}, Quaternion::identity());
    world.SetPose(box, {0, std::nanf(""), 0}, Quaternion::identity());
    // Put back before any check, because the lambda refers to the local counter and must not be
    // called once the test has returned.
    engine::Log::SetCapture(previous);
    EXPECT_EQ(warnings, 1) << "one warning for a run of bad poses";
    // Cast through the last good place: the box must not linger there while its pose is bad.
    EXPECT_FALSE(world.Raycast({0.1f, 1, 0.1f}, {0, -1, 0}, hit));
    world.SetPose(box, {0.1f, 0.1f, 0.1f}, Quaternion::identity());
    EXPECT_TRUE(world.Raycast({0.1f, 1, 0.1f}, {0, -1, 0}, hit));
}

}  // namespace
}  // namespace physics
