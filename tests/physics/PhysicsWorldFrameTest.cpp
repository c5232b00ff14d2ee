/*
 * Holds the framed PhysicsWorld to the answers of a world whose boxes were posed in world space to
 * begin with. Scene() and Rays() describe boxes and rays in the scene's own space. For each
 * placement the fixture builds both worlds, composing every pose by hand for the plain one, and
 * the parameterised tests cast the same world-space rays at both. The last two tests stand alone:
 * one moves the frame after its box was added, the other compares a world that lived through
 * several poses with a new one.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "physics/PhysicsWorld.h"

namespace physics {
namespace {

using engine::Quaternion;
using engine::Vector3;

struct Placed {
    Vector3 center;
    Quaternion rotation;
    Vector3 halfExtents;
};

// A few columns of bricks, one of them turned within the tower, a tilted box and
// a floor large enough to be tested on every query.
std::vector<Placed> Scene() {
    std::vector<Placed> boxes;
    // The floor's top face lies at y = 0 (-0.5 + 0.5), where the lowest bricks stand.
    boxes.push_back({{0, -0.5f, 0}, Quaternion::identity(), {20, 0.5f, 20}});
    const Quaternion quarter = Quaternion::Euler(0, 90, 0);
    for (int layer = 0; layer < 6; ++layer) {
        // Brick centres run 0.1, 0.3, ... 1.1, so neighbouring layers touch and the tower ends at
        // y = 1.2.
        const float y = 0.1f + 0.2f * static_cast<float>(layer);
        boxes.push_back({{0.1f, y, 0.1f}, Quaternion::identity(), {0.1f, 0.1f, 0.1f}});
        // A quarter turn leaves a cube filling the same space but swaps its axes, which only the
        // comparison of axes can tell.
        boxes.push_back({{-0.1f, y, 0.1f}, quarter, {0.1f, 0.1f, 0.1f}});
        boxes.push_back({{0.3f, y, -0.2f}, Quaternion::identity(), {0.1f, 0.1f, 0.3f}});
    }
    boxes.push_back({{1.2f, 0.7f, -0.4f}, Quaternion::Euler(25, 40, 10), {0.3f, 0.1f, 0.2f}});
    return boxes;
}

struct Ray {
    std::string name;
    Vector3 origin;
    // Need not have unit length; the slanting ray's does not.
    Vector3 direction;
};

// Given in the scene's own space, so that the same rays can be cast at the scene
// wherever it stands.
std::vector<Ray> Rays() {
    std::vector<Ray> rays = {
        {"down the first column from above", {0.1f, 3, 0.1f}, {0, -1, 0}},
        {"down from a brick centre", {-0.1f, 0.9f, 0.1f}, {0, -1, 0}},
        {"down a long brick off centre", {0.33f, 2, -0.41f}, {0, -1, 0}},
        {"up from under the floor", {0.12f, -3, 0.08f}, {0, 1, 0}},
        {"sideways through a layer", {-2, 0.52f, 0.11f}, {1, 0, 0}},
        {"slanting through the tower", {-1.5f, 2.2f, 1.3f}, {1.4f, -1.1f, -0.9f}},
        {"at the tilted box", {1.2f, 3, -0.4f}, {0.05f, -1, 0.02f}},
        {"past everything", {3, 3, 3}, {1, 0.2f, 0}},
    };
    return rays;
}

struct FramePlacement {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    std::string name;
    Vector3 position;
    Quaternion rotation;
};

class PhysicsWorldFrameTest : public testing::TestWithParam<FramePlacement> {
protected:
    // One world holds the scene posed in world space, the other holds it in its
    // frame, placed at the same world pose.
    void SetUp() override {
        const FramePlacement& placement = GetParam();
        framed.SetFramePose(placement.position, placement.rotation);
        for (const Placed& box : Scene()) {
            // The frame turns a point about its own origin first and then shifts it: under
            // TurnedAndRaised the floor's centre goes from y = -0.5 to 1.87.
            const Vector3 center = placement.position + placement.rotation * box.center;
            // The frame's rotation stands on the left, so the box's own turn is applied first;
            // swapped, the tilted box would point elsewhere.
            const Quaternion rotation = placement.rotation * box.rotation;
            plainIds.push_back(plain.AddBox({.center = center, .rotation = rotation, .halfExtents = box.halfExtents}));
            framedIds.push_back(
                framed.AddBox({.center = box.center, .rotation = box.rotation, .halfExtents = box.halfExtents}));
        }
        // Fresh worlds hand out the same ids in the same order, so hits compare by id.
        ASSERT_EQ(plainIds, framedIds);
    }

    Ray InWorld(const Ray& ray) const {
        const FramePlacement& placement = GetParam();
        // The origin is a point and takes the shift as well; the direction is only turned, which
        // keeps its length.
        return {ray.name, placement.position + placement.rotation * ray.origin, placement.rotation * ray.direction};
    }

    PhysicsWorld plain;
    PhysicsWorld framed;
    // Entry i here, in framedIds and in Scene() is the same box, so the order of adding must stay
    // that of Scene().
    std::vector<ColliderId> plainIds;
    std::vector<ColliderId> framedIds;
};

void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

TEST_P(PhysicsWorldFrameTest, QueriesAnswerAsTheSameBoxesPosedInTheWorld) {
    // A ray down a whole column meets six bricks and the floor, well within sixteen slots, so no
    // hit is cut off.
    std::array<RaycastHit, 16> expected;
    std::array<RaycastHit, 16> actual;
    int nonEmpty = 0;
    for (const Ray& local : Rays()) {
        const Ray ray = InWorld(local);
        const int count = plain.RaycastNonAlloc(ray.origin, ray.direction, expected, 10.0f);
        // Must stop the test on a mismatch: the loop below reads count entries from both arrays,
        // which still hold hits of earlier rays beyond what was just written.
        ASSERT_EQ(framed.RaycastNonAlloc(ray.origin, ray.direction, actual, 10.0f), count) << ray.name;
        nonEmpty += count > 0 ? 1 : 0;
        for (int i = 0; i < count; ++i) {
            const std::string what = ray.name + ", hit " + std::to_string(i);
            // Compared slot by slot, so the order of the hits has to agree too, not just the set
            // of boxes.
            EXPECT_EQ(actual[i].colliderId, expected[i].colliderId) << what;
            EXPECT_NEAR(actual[i].distance, expected[i].distance, 1e-5f) << what;
            ExpectNear(actual[i].point, expected[i].point, what + " point");
            ExpectNear(actual[i].normal, expected[i].normal, what + " normal");
        }
    }
    // Seven of the eight rays are meant to hit and one to pass by. Without this, two worlds that
    // both found nothing would agree.
    EXPECT_EQ(nonEmpty, 7) << "the rays no longer reach the scene";
}

TEST_P(PhysicsWorldFrameTest, BoxesStayInTheFrameWhileTheirWorldShapeFollowsIt) {
    for (std::size_t i = 0; i < plainIds.size(); ++i) {
        const BoxShape world = framed.WorldShape(framedIds[i]);
        const BoxShape& expected = plain.GetShape(plainIds[i]);
        const std::string what = "box " + std::to_string(i);
        ExpectNear(world.center, expected.center, what + " centre");
        ExpectNear(world.axisX, expected.axisX, what + " x axis");
        ExpectNear(world.axisY, expected.axisY, what + " y axis");
        ExpectNear(world.axisZ, expected.axisZ, what + " z axis");
        // Exact, unlike the checks above: GetShape answers in the frame's space, where the centre
        // must be the very one handed to AddBox.
        EXPECT_EQ(framed.GetShape(framedIds[i]).center, Scene()[i].center) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Placements, PhysicsWorldFrameTest,
    testing::Values(FramePlacement{"Identity", Vector3::zero(), Quaternion::identity()},
                    FramePlacement{"TurnedAndRaised", {0, 2.37f, 0}, Quaternion::Euler(0, 37, 0)},
                    FramePlacement{"TiltedAndMovedAside", {-4.1f, 0.6f, 7.9f}, Quaternion::Euler(20, 200.5f, -8)}),
    [](const testing::TestParamInfo<FramePlacement>& info) { return info.param.name; });

TEST(PhysicsWorldFrame, MovingTheFrameMovesEveryBoxAtOnce) {
    PhysicsWorld world;
    const ColliderId cube = world.AddBox({.center = {0.1f, 0.1f, 0.1f}, .halfExtents = {0.1f, 0.1f, 0.1f}});
    const std::uint64_t structure = world.structureVersion();
    RaycastHit hit;
    world.SetFramePose({0, 5, 0}, Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(world.structureVersion(), structure) << "a frame move is a move, not a change of structure";
    // This ray runs from y = 1 down to -1 through the cube's old place, while the cube now stands
    // around y = 5.1.
    EXPECT_FALSE(world.Raycast({0.1f, 1, 0.1f}, {0, -1, 0}, hit, 2.0f));
    // A quarter turn about y carries (0.1, 0.1, 0.1) to (0.1, 0.1, -0.1).
    ASSERT_TRUE(world.Raycast({0.1f, 6, -0.1f}, {0, -1, 0}, hit, 2.0f));
    EXPECT_EQ(hit.colliderId, cube);
    // The raised cube's top is at 5 + 0.1 + 0.1 = 5.2, which is 0.8 below the origin at 6.
    EXPECT_NEAR(hit.distance, 0.8f, 1e-5f);
    ExpectNear(hit.point, {0.1f, 5.2f, -0.1f}, "point");
    // A frame pose replaces the one before instead of adding to it, so identity brings the cube's
    // top back to y = 0.2.
    world.SetFramePose(Vector3::zero(), Quaternion::identity());
    ASSERT_TRUE(world.Raycast({0.1f, 1, 0.1f}, {0, -1, 0}, hit, 2.0f));
    ExpectNear(hit.point, {0.1f, 0.2f, 0.1f}, "point back in place");
}

// A frame that only turns about the ray leaves the ray the same within it, but not
// the normals it reports: those must follow the frame, exactly as a world that never
// saw the earlier poses reports them.
TEST(PhysicsWorldFrame, NormalsFollowAFrameTurningAboutTheRay) {
    const BoxDef tilted{.center = Vector3::zero(), .rotation = Quaternion::Euler(0, 0, 30), .halfExtents = {0.3f, 0.1f, 0.2f}};
    // Lives through all the yaws, so anything a query keeps from an earlier pose would show in a
    // later answer.
    PhysicsWorld warm;
    warm.AddBox(tilted);
    // 200 comes twice in a row to cover setting an unchanged pose.
    const float yaws[] = {0.0f, 90.0f, 200.0f, 200.0f, 31.5f};
    for (float yaw : yaws) {
        SCOPED_TRACE(yaw);
        const Vector3 position{0.5f, 0.25f * yaw / 90.0f, -1.0f};
        const Quaternion rotation = Quaternion::Euler(0, yaw, 0);
        warm.SetFramePose(position, rotation);
        PhysicsWorld fresh;
        fresh.SetFramePose(position, rotation);
        fresh.AddBox(tilted);
        RaycastHit cached;
        RaycastHit expected;
        // The origin is given relative to the frame's position, so the ray follows the frame as it
        // rises with the yaw.
        ASSERT_TRUE(warm.Raycast(position + Vector3{0.05f, 3.0f, 0.0f}, {0, -1, 0}, cached, 5.0f));
        ASSERT_TRUE(fresh.Raycast(position + Vector3{0.05f, 3.0f, 0.0f}, {0, -1, 0}, expected, 5.0f));
        // Exact on purpose: both worlds hold the same box under the same pose and get the same
        // ray, so not even rounding may differ.
        EXPECT_EQ(cached.distance, expected.distance);
        EXPECT_EQ(cached.point, expected.point);
        EXPECT_EQ(cached.normal, expected.normal);
        // A level face has the normal (0, 1, 0) at any yaw and could not show a stale one. The
        // face tilted by 30 degrees has a sideways part of sin 30 = 0.5, which turns with the
        // frame.
        EXPECT_GT(std::fabs(cached.normal.x) + std::fabs(cached.normal.z), 0.1f) << "the ray must enter a tilted face";
    }
}

}  // namespace
}  // namespace physics
