/*
 * Checks that a RenderWorld can move all its renderers by changing one frame matrix, without
 * rewriting their own. Renderer matrices are relative to the frame set by SetFrame; the tests move
 * the frame, call Prepare, and read how many renderers were culled, who is visible and what
 * matrices the instances carry. The culled count shows which renderers are tested on their own:
 * enabled leaders are, followers are not. It belongs to the latest Prepare, so the tests read it
 * straight after each one.
 */
#include <gtest/gtest.h>

#include "RenderWorldHelpers.h"
#include "render/MeshBuilder.h"
#include "render/RenderWorld.h"

namespace render {
namespace {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

using testing::At;

// Uses a tolerance because the matrices come from products with a turned frame, and EXPECT so that
// all wrong elements are reported.
void ExpectNear(const Matrix4x4& actual, const Matrix4x4& expected, const char* what) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], 1e-5f) << what << ", element " << i;
}

// Renderers kept in a frame while only the frame moves: a tower turning and rising.
class RenderWorldFrameTest : public ::testing::Test {
protected:
    RenderWorldFrameTest() {
        // Both cubes share mesh and material and so one batch, where the checks expect `near` as
        // instance 0 and `far` as instance 1.
        near = world.CreateRenderer(cube, red);
        far = world.CreateRenderer(cube, red);
        follower = world.CreateRenderer(bar, red);
        world.SetMatrix(near, At({0, 0, 0}));
        world.SetMatrix(far, At({0, 0, 3}));
        // The follower's own matrix is never set; it matters only after StopFollowing.
        world.Follow(follower, near, At({0, 0.5f, 0}));
    }

    const RenderBatch* BatchOf(const MeshPtr& mesh) const { return testing::BatchOf(world, mesh); }

    RenderWorld world;
    Camera camera = testing::TowerCamera();
    MeshPtr cube = std::make_shared<const Mesh>(MeshBuilder::Box());
    MeshPtr bar = std::make_shared<const Mesh>(MeshBuilder::Box({0.1f, 0.1f, 1.0f}));
    MaterialPtr red = Material::Create({1, 0, 0});
    RendererId near, far, follower;
};

TEST_F(RenderWorldFrameTest, AMovingFrameRetestsEachLeaderOnceAndDrawsInTheWorld) {
    world.Prepare(camera, PrepareFor::Counting);
    // Taken after the set-up writes, so the final comparison sees only what the test itself adds.
    const uint64_t writes = world.matrixWrites();

    // Turned a quarter about y, `near` stays at the frame's origin and `far` swings to x = 3.
    const Matrix4x4 turned = Matrix4x4::TRS({-1, 0.5f, 0}, Quaternion::Euler(0, 90, 0), Vector3::one());
    world.SetFrame(turned);
    world.Prepare(camera, PrepareFor::Counting);
    EXPECT_EQ(world.lastPrepare().renderersCulled, 2u) << "the leaders, each once";
    EXPECT_EQ(world.lastPrepare().batchesRebuilt, 0u) << "counting builds no instances";
    EXPECT_TRUE(world.IsVisible(near));
    EXPECT_TRUE(world.IsVisible(far));
    EXPECT_TRUE(world.IsVisible(follower));

    // Nothing has moved since the counting pass, yet the instances it left unbuilt must be built
    // now.
    world.Prepare(camera, PrepareFor::Drawing);
    const RenderBatch* cubes = BatchOf(cube);
    const RenderBatch* bars = BatchOf(bar);
    ASSERT_TRUE(cubes && bars);
    ASSERT_EQ(cubes->instances.size(), 2u);
    ASSERT_EQ(bars->instances.size(), 1u);
    ExpectNear(cubes->instances[0].matrix, turned, "near");
    ExpectNear(cubes->instances[1].matrix, turned * At({0, 0, 3}), "far");
    ExpectNear(bars->instances[0].matrix, turned * At({0, 0.5f, 0}), "the follower, at its leader's offset");
    // The quarter turn carries local z into world x, so `far` lands at -1 + 3 = 2. The follower's
    // height is the frame's 0.5 plus its offset of 0.5.
    EXPECT_NEAR(world.WorldBounds(far).center.x, 2, 1e-5f);
    EXPECT_NEAR(world.WorldBounds(follower).center.y, 1, 1e-5f);

    // Raised out of the view and back: the follower goes and comes with its leader.
    world.SetFrame(Matrix4x4::TRS({0, 20, 0}, Quaternion::Euler(0, 90, 0), Vector3::one()));
    world.Prepare(camera, PrepareFor::Counting);
    EXPECT_FALSE(world.IsVisible(near));
    EXPECT_FALSE(world.IsVisible(follower));
    world.SetFrame(turned);
    world.Prepare(camera, PrepareFor::Drawing);
    EXPECT_TRUE(world.IsVisible(follower));
    ASSERT_EQ(bars->instances.size(), 1u);
    ExpectNear(bars->instances[0].matrix, turned * At({0, 0.5f, 0}), "the follower, back");

    // Drawn frame after drawn frame, the frame alone moving still moves every instance.
    const Matrix4x4 shifted = Matrix4x4::TRS({-1, 1, 0}, Quaternion::Euler(0, 90, 0), Vector3::one());
    world.SetFrame(shifted);
    world.Prepare(camera, PrepareFor::Drawing);
    ASSERT_EQ(cubes->instances.size(), 2u);
    ASSERT_EQ(bars->instances.size(), 1u);
    ExpectNear(bars->instances[0].matrix, shifted * At({0, 0.5f, 0}), "the follower, shifted");
    ExpectNear(cubes->instances[1].matrix, shifted * At({0, 0, 3}), "far, shifted");

    // Moving within the frame while the frame moves: both count.
    world.SetMatrix(near, At({0, 0, -2}));
    world.SetFrame(turned);
    world.Prepare(camera, PrepareFor::Drawing);
    ASSERT_EQ(cubes->instances.size(), 2u);
    EXPECT_NEAR(cubes->instances[0].matrix.at(0, 3), -3, 1e-5f) << "frame x + turned local z";
    // Five calls of SetFrame add nothing; the single write is the SetMatrix on `near`.
    EXPECT_EQ(world.matrixWrites(), writes + 1) << "moving the frame writes no renderer's matrix";
}

// Renderers that start or stop following, and slots reused, are each tested once as the
// frame moves, and only while they draw at their own matrix.
TEST_F(RenderWorldFrameTest, LeadersComingAndGoingAreEachTestedOnceAsTheFrameMoves) {
    // Each call passes a new x, so the frame really moves, and returns the number of renderers
    // tested for that move.
    auto moveFrame = [this](float x) {
        world.SetFrame(Matrix4x4::TRS({x, 0, 0}, Quaternion::Euler(0, 90, 0), Vector3::one()));
        world.Prepare(camera, PrepareFor::Counting);
        return world.lastPrepare().renderersCulled;
    };
    world.Prepare(camera, PrepareFor::Counting);
    EXPECT_EQ(moveFrame(0.5f), 2u) << "near and far";

    world.StopFollowing(follower);
    // Settles the changed link first, so that the next count comes from the frame's movement
    // alone. The later changes are settled the same way.
    world.Prepare(camera, PrepareFor::Counting);
    EXPECT_EQ(moveFrame(0.25f), 3u) << "the follower leads itself";
    EXPECT_TRUE(world.IsVisible(follower)) << "at its own matrix, the frame's origin";

    world.Destroy(far);
    RendererId reused = world.CreateRenderer(bar, red);
    // The test is about a slot that held a leader and now holds a follower, so it cannot go on if
    // the index is not reused.
    ASSERT_EQ(reused.index, far.index);
    world.Follow(reused, near, At({0, 0, 1}));
    world.Prepare(camera, PrepareFor::Counting);
    EXPECT_EQ(moveFrame(0), 2u) << "near and the former follower";
    EXPECT_TRUE(world.IsVisible(reused));

    world.Destroy(near);
    world.Prepare(camera, PrepareFor::Counting);
    // Only the former follower is left to test: `near` is destroyed, and the renderer in the
    // reused slot still follows it.
    EXPECT_EQ(moveFrame(-0.25f), 1u);
    EXPECT_FALSE(world.IsVisible(reused)) << "its leader is gone";
    EXPECT_TRUE(world.IsVisible(follower));
}

// A disabled renderer (a pooled visual asleep) costs a moving frame nothing, and comes
// back tested at the frame's new place, its followers with it.
TEST_F(RenderWorldFrameTest, DisabledLeadersSitOutTheMovingFrameAndRejoinWhereItIsNow) {
    auto moveFrame = [this](float y) {
        world.SetFrame(Matrix4x4::TRS({0, y, 0}, Quaternion::identity(), Vector3::one()));
        world.Prepare(camera, PrepareFor::Counting);
        return world.lastPrepare().renderersCulled;
    };
    world.Prepare(camera, PrepareFor::Counting);
    world.SetEnabled(near, false);
    // No Prepare lies between disabling and this check, so the answer has to change with the call
    // itself.
    EXPECT_FALSE(world.IsVisible(near)) << "hidden at once";
    EXPECT_FALSE(world.IsVisible(follower)) << "with its follower";
    world.Prepare(camera, PrepareFor::Counting);
    EXPECT_EQ(moveFrame(0.5f), 1u) << "far alone";
    EXPECT_FALSE(world.IsVisible(follower));

    world.SetEnabled(near, true);
    // No Prepare comes between enabling and moving the frame, so both reach `near` together and it
    // must still be tested only once: 2 with `far`.
    EXPECT_EQ(moveFrame(20), 2u);
    EXPECT_FALSE(world.IsVisible(near)) << "the frame took it out of view while it slept";
    EXPECT_EQ(moveFrame(0), 2u);
    EXPECT_TRUE(world.IsVisible(near));
    EXPECT_TRUE(world.IsVisible(follower));

    world.SetEnabled(near, false);
    // Unlinks and links the follower again while its leader is disabled, then destroys that
    // leader, so `far` is the only renderer the next move may test.
    world.StopFollowing(follower);
    world.Follow(follower, near, At({0, 0.5f, 0}));
    world.Destroy(near);
    EXPECT_EQ(moveFrame(0.25f), 1u) << "a disabled leader destroyed leaves no listed slot behind";
    world.SetEnabled(far, false);
    // Disabling twice in a row must work like disabling once. With `near` destroyed and the
    // follower still linked to it, no renderer is left to test.
    world.SetEnabled(far, false);
    EXPECT_EQ(moveFrame(0.5f), 0u);
}

}  // namespace
}  // namespace render
