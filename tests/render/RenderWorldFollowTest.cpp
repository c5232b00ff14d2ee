/*
 * Checks renderers that take their pose and visibility from a leader, directly on a RenderWorld
 * with no game objects involved. The fixture links one follower to one leader; the tests then
 * move, disable or destroy either side, call Prepare, and read visibility and the instances in the
 * batches. Changes reach the instances only through a Prepare for drawing, so each check of a
 * matrix comes after one.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "RenderWorldHelpers.h"
#include "render/MeshBuilder.h"
#include "render/Renderer.h"
#include "render/RenderWorld.h"

namespace render {
namespace {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

using testing::At;

class RenderWorldFollowTest : public ::testing::Test {
protected:
    RenderWorldFollowTest() {
        leader = world.CreateRenderer(cube, red);
        // The meshes differ, so leader and follower fall into separate batches and instance 0 of
        // the bar's batch is the follower.
        follower = world.CreateRenderer(bar, red);
        world.SetMatrix(leader, At({0, 0, 0}));
        // Its own matrix is out of view: only the leader's may count.
        world.SetMatrix(follower, At({100, 0, 0}));
        world.Follow(follower, leader, At({0, 0.5f, 0}));
    }

    const RenderBatch* BatchOf(const MeshPtr& mesh) const { return testing::BatchOf(world, mesh); }

    RenderWorld world;
    Camera camera = testing::TowerCamera();
    MeshPtr cube = std::make_shared<const Mesh>(MeshBuilder::Box());
    MeshPtr bar = std::make_shared<const Mesh>(MeshBuilder::Box({0.1f, 0.1f, 1.0f}));
    MaterialPtr red = Material::Create({1, 0, 0});
    RendererId leader;
    RendererId follower;
};

TEST_F(RenderWorldFollowTest, AFollowerShowsWithItsLeaderAtTheLeadersPose) {
    world.Prepare(camera);
    EXPECT_TRUE(world.IsVisible(follower));
    const RenderBatch* bars = BatchOf(bar);
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->instances.size(), 1u);
    EXPECT_FLOAT_EQ(bars->instances[0].matrix.at(1, 3), 0.5f) << "leader's matrix times the offset";

    // The batch found earlier is read again after each Prepare, so the test also relies on it
    // staying in place while its instances change.
    world.SetMatrix(leader, At({2, 0, 0}));
    world.Prepare(camera);
    ASSERT_EQ(bars->instances.size(), 1u);
    EXPECT_FLOAT_EQ(bars->instances[0].matrix.at(0, 3), 2.0f) << "a moved leader carries its follower";

    world.SetMatrix(leader, At({100, 0, 0}));
    world.Prepare(camera);
    EXPECT_FALSE(world.IsVisible(follower)) << "hidden with its leader";
    EXPECT_TRUE(bars->instances.empty());
}

TEST_F(RenderWorldFollowTest, CountingAgreesWithDrawingAsTheLeaderComesAndGoes) {
    struct Step {
        const char* what;
        Vector3 leaderAt;
        bool followerEnabled;
        uint32_t visible;
    };
    const Step steps[] = {
        {"both in view", {0, 0, 0}, true, 2},
        {"leader moves in view", {1, 0, 0}, true, 2},
        {"follower disabled", {1, 0, 0}, false, 1},
        {"leader out of view", {100, 0, 0}, true, 0},
        {"leader back", {0, 1, 0}, true, 2},
    };
    // A second world receives the same changes but always prepares for drawing, so its counts
    // check those of the world that only counts. Its follower has no offset, which is harmless
    // because visibility hangs on the leader.
    RenderWorld drawn;
    RendererId drawnLeader = drawn.CreateRenderer(cube, red);
    RendererId drawnFollower = drawn.CreateRenderer(bar, red);
    drawn.Follow(drawnFollower, drawnLeader, Matrix4x4::identity());
    for (const Step& step : steps) {
        // The worlds are held by pointer so that the changes reach the originals and not copies.
        for (auto [w, l, f] : {std::tuple{&world, leader, follower}, std::tuple{&drawn, drawnLeader, drawnFollower}}) {
            w->SetMatrix(l, At(step.leaderAt));
            w->SetEnabled(f, step.followerEnabled);
        }
        world.Prepare(camera, PrepareFor::Counting);
        drawn.Prepare(camera, PrepareFor::Drawing);
        // The leader counts as one and the follower as another. With the leader out of view the
        // total is 0, although the same step enables the follower again.
        EXPECT_EQ(world.lastPrepare().visibleRenderers, step.visible) << step.what;
        EXPECT_EQ(drawn.lastPrepare().visibleRenderers, step.visible) << step.what;
        EXPECT_EQ(world.IsVisible(follower), drawn.IsVisible(drawnFollower)) << step.what;
    }
    // Drawing again after counting rebuilds what counting left unbuilt.
    world.Prepare(camera, PrepareFor::Drawing);
    const RenderBatch* bars = BatchOf(bar);
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->instances.size(), 1u);
    // The leader's last height of 1 plus the offset of 0.5.
    EXPECT_FLOAT_EQ(bars->instances[0].matrix.at(1, 3), 1.5f);
}

TEST_F(RenderWorldFollowTest, AFollowerHidesWhenItsLeaderGoesAndShowsAgainOnItsOwn) {
    world.Prepare(camera);
    // The follower stays linked to the destroyed leader; it does not fall back to its own matrix
    // until StopFollowing is called.
    world.Destroy(leader);
    world.Prepare(camera);
    EXPECT_FALSE(world.IsVisible(follower)) << "a follower without its leader is not drawn";

    world.StopFollowing(follower);
    // Its own matrix still holds x = 100 from the fixture, so it needs a place in view first.
    world.SetMatrix(follower, At({0, -1, 0}));
    world.Prepare(camera);
    EXPECT_TRUE(world.IsVisible(follower)) << "independent again, at its own matrix";
    const RenderBatch* bars = BatchOf(bar);
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->instances.size(), 1u);
    // Had the old offset survived, this would be -0.5.
    EXPECT_FLOAT_EQ(bars->instances[0].matrix.at(1, 3), -1.0f);
}

}  // namespace
}  // namespace render
