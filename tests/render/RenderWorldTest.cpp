/*
 * Checks which renderers a world finds visible, how it gathers them into batches and how little it
 * redoes when little has changed. The tests create renderers from a mesh and a material, change
 * them or the camera, call Prepare, and then read IsVisible, the instances in DrawOrder or the
 * counters of lastPrepare. Those counters describe the latest Prepare alone, so they are read
 * before the next one. Several tests are one chain of Prepare calls whose expectations rest on
 * what the previous call left behind, so removing or reordering a step changes the numbers after
 * it.
 */
#include <gtest/gtest.h>

#include "TowerFixture.h"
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

// gtest builds a new fixture for each test, so a moved camera or a recoloured material never leaks
// into another test.
class RenderWorldTest : public ::testing::Test {
protected:
    RenderWorld world;
    // Size 5 and aspect 0.5625 let the view reach 5 up and down and 2.8125 to each side.
    Camera camera = testing::TowerCamera();
    // Unscaled, this cube reaches 0.5 from its centre on each axis, and the edge cases below count
    // on that.
    MeshPtr cube = std::make_shared<const Mesh>(MeshBuilder::Box());
    MaterialPtr red = Material::Create({1, 0, 0});
    MaterialPtr blue = Material::Create({0, 0, 1});
};

TEST_F(RenderWorldTest, TowerOfFifteenHundredBricksCostsOneDrawPerMesh) {
    testing::Tower tower;
    tower.Build(world, 1500);
    ASSERT_EQ(world.rendererCount(), 45000u);
    NullRenderer renderer;
    Frame frame;
    frame.world = &world;
    frame.camera = &camera;
    renderer.Render(frame, 720, 1280);

    // Four colours, one pipeline: cube, bar and corner batches only.
    EXPECT_EQ(renderer.lastFrame().drawCalls, 3u);
    // Five visible levels of fifteen bricks (y from 0 to 5), every piece of them.
    uint32_t visible = renderer.lastFrame().instances;
    // The count is bounded, not exact: five levels hold 5 * 15 * 30 = 2250 pieces, and the outline
    // under the sixth level is centred on y = 5, so it reaches just into view as well. Even six
    // whole levels would be 2700, well below the limit of 4500.
    EXPECT_GT(visible, 0u);
    EXPECT_LT(visible, 45000u / 10);
    // What was drawn and what IsVisible reports one by one must add up to the same number, or the
    // batches and the verdicts have drifted apart.
    uint32_t counted = 0;
    for (RendererId id : tower.ids) counted += world.IsVisible(id) ? 1 : 0;
    EXPECT_EQ(counted, visible);

    GradientBackground background({0, 0, 0.5f}, {0, 0, 1});
    frame.background = &background;
    // Turning rewrites all 45000 matrices, yet the draws stay at three batches plus one for the
    // background.
    tower.Turn(world, 30.0f);
    renderer.Render(frame, 720, 1280);
    EXPECT_EQ(renderer.lastFrame().drawCalls, 4u);
    EXPECT_LE(renderer.lastFrame().drawCalls, 10u);
}

TEST_F(RenderWorldTest, OnlyBatchesWithChangedRenderersAreRebuilt) {
    RendererId a = world.CreateRenderer(cube, red);
    MeshPtr bar = std::make_shared<const Mesh>(MeshBuilder::Box({1, 0.1f, 0.1f}));
    RendererId b = world.CreateRenderer(bar, red);
    // This one shares b's batch, as both draw the bar and colour does not split a batch. Three
    // renderers therefore make two batches.
    RendererId hidden = world.CreateRenderer(bar, blue);
    world.SetMatrix(hidden, At({50, 0, 0}));
    world.Prepare(camera);
    EXPECT_EQ(world.lastPrepare().batchesRebuilt, 2u);

    world.Prepare(camera);
    EXPECT_EQ(world.lastPrepare().batchesRebuilt, 0u) << "nothing changed";
    EXPECT_EQ(world.lastPrepare().renderersCulled, 0u) << "nothing changed";

    // Only the moved renderer is tested again and only the cube's batch is refilled; the bar's
    // batch keeps its instances.
    world.SetMatrix(a, At({1, 1, 0}));
    world.Prepare(camera);
    EXPECT_EQ(world.lastPrepare().batchesRebuilt, 1u);
    EXPECT_EQ(world.lastPrepare().renderersCulled, 1u);

    // Out of view before and after the move, it was never among the bar batch's instances, so
    // there is nothing to refill.
    world.SetMatrix(hidden, At({60, 0, 0}));
    world.Prepare(camera);
    EXPECT_EQ(world.lastPrepare().batchesRebuilt, 0u) << "a hidden renderer moving elsewhere out of view";

    camera.position.x += 0.1f;
    world.Prepare(camera);
    EXPECT_EQ(world.lastPrepare().renderersCulled, 3u) << "a moved camera re-tests everything";
    EXPECT_TRUE(world.IsVisible(a));
    EXPECT_TRUE(world.IsVisible(b));
    EXPECT_FALSE(world.IsVisible(hidden));

    // Camera and renderer moving in the same frame: the batch takes the new matrix.
    world.SetMatrix(a, At({-1, 0, 0}));
    camera.position.x -= 0.1f;
    world.Prepare(camera);
    // The order of the two opaque batches is not assumed here, so the cube's batch is found by its
    // mesh.
    const RenderBatch* cubes = world.DrawOrder()[0]->mesh == cube ? world.DrawOrder()[0] : world.DrawOrder()[1];
    ASSERT_EQ(cubes->instances.size(), 1u);
    // Row 0, column 3 holds the x translation; the matrix from before would give 1.
    EXPECT_EQ(cubes->instances[0].matrix.at(0, 3), -1.0f);
}

TEST_F(RenderWorldTest, VisibilityFollowsMatrixEnabledAndLayer) {
    RendererId id = world.CreateRenderer(cube, red);
    // Each step starts from the state the one before it left, so the renderer is still on layer 5
    // in the last two. In the last step the centre at y = 9 is out of view, but half the height is
    // 8.2 / 2 = 4.1, which puts the bottom at 4.9, just under the view's top at 5.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool visible;
    } steps[] = {
        {"created at the origin", [] {}, true},
        {"moved out of view", [&] { world.SetMatrix(id, At({0, 20, 0})); }, false},
        {"moved back", [&] { world.SetMatrix(id, At({0, 1, 0})); }, true},
        {"disabled", [&] { world.SetEnabled(id, false); }, false},
        {"enabled", [&] { world.SetEnabled(id, true); }, true},
        {"on a layer the camera skips", [&] { world.SetLayer(id, 5); camera.cullingMask = ~(1u << 5); }, false},
        {"camera sees the layer again", [&] { camera.cullingMask = ~0u; }, true},
        {"scaled so only its edge reaches the view",
         [&] { world.SetMatrix(id, Matrix4x4::TRS({0, 9, 0}, Quaternion::identity(), {1, 8.2f, 1})); }, true},
    };
    for (const Step& step : steps) {
        step.change();
        world.Prepare(camera);
        EXPECT_EQ(world.IsVisible(id), step.visible) << step.what;
        // A batch whose renderer is hidden stays in DrawOrder with no instances, so front() is
        // still valid in the hidden steps.
        EXPECT_EQ(world.DrawOrder().front()->instances.size(), step.visible ? 1u : 0u) << step.what;
    }
}

// The view kept between frames is made anew for whatever the camera changes.
TEST_F(RenderWorldTest, VisibilityFollowsEachChangeOfTheCamera) {
    // Here the view reaches 5 * 0.5 = 2.5 to the side and the cube spans x from 2.3 to 3.3, so
    // only a strip of 0.2 is inside and a small change pushes it out.
    camera = Camera{};
    camera.position = {0, 0, -10};
    camera.orthographicSize = 5;
    camera.aspect = 0.5f;
    RendererId id = world.CreateRenderer(cube, red);
    world.SetMatrix(id, At({2.8f, 0, 0}));  // just inside the right edge, 10 ahead
    // After the first step they come in pairs, one changing a single camera value and the next
    // putting it back. Moving to x = -1 brings the right edge to 1.5, and aspect 0.4 or size 4
    // brings it to 2, both short of 2.3. In depth the cube spans 9.5 to 10.5, beyond a far plane
    // at 9 and before a near plane at 11.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool visible;
    } steps[] = {
        {"as placed", [] {}, true},
        {"moved to the left", [&] { camera.position.x = -1; }, false},
        {"moved back", [&] { camera.position.x = 0; }, true},
        {"narrowed", [&] { camera.aspect = 0.4f; }, false},
        {"widened again", [&] { camera.aspect = 0.5f; }, true},
        {"zoomed in", [&] { camera.orthographicSize = 4; }, false},
        {"zoomed out again", [&] { camera.orthographicSize = 5; }, true},
        {"turned away", [&] { camera.rotation = Quaternion::Euler(0, 40, 0); }, false},
        {"turned back", [&] { camera.rotation = Quaternion::identity(); }, true},
        {"far plane brought before it", [&] { camera.farClip = 9; }, false},
        {"far plane put back", [&] { camera.farClip = 1000; }, true},
        {"near plane pushed past it", [&] { camera.nearClip = 11; }, false},
        {"near plane put back", [&] { camera.nearClip = 0.3f; }, true},
    };
    for (const Step& step : steps) {
        step.change();
        world.Prepare(camera);
        // The camera's own answer is held to the same expectation, so a failure shows whether the
        // bounds test or the world's verdict is at odds.
        EXPECT_EQ(camera.Sees(world.WorldBounds(id)), step.visible) << step.what;
        EXPECT_EQ(world.IsVisible(id), step.visible) << step.what;
    }
}

TEST_F(RenderWorldTest, InstancesCarryEachRenderersMaterialColour) {
    RendererId a = world.CreateRenderer(cube, red);
    RendererId b = world.CreateRenderer(cube, blue);
    world.SetMatrix(b, At({1, 0, 0}));
    world.Prepare(camera);
    ASSERT_EQ(world.DrawOrder().size(), 1u) << "colours alone do not split a batch";
    const auto& instances = world.DrawOrder().front()->instances;
    ASSERT_EQ(instances.size(), 2u);
    // Instances of this opaque batch come in the order their renderers were created.
    EXPECT_EQ(instances[0].color, red->color());
    EXPECT_EQ(instances[1].color, blue->color());

    // No call tells the world about this change; Prepare has to find it through the material.
    blue->SetColor({0, 1, 0});
    world.Prepare(camera);
    EXPECT_EQ(world.lastPrepare().batchesRebuilt, 1u);
    EXPECT_EQ(world.DrawOrder().front()->instances[1].color, engine::Color(0, 1, 0));

    world.SetMaterial(a, blue);
    world.Prepare(camera);
    for (const auto& instance : world.DrawOrder().front()->instances) EXPECT_EQ(instance.color, blue->color());
}

// Colour changes are noticed once for all materials; each world must still see them,
// whichever prepared first and whatever it prepared for.
TEST_F(RenderWorldTest, AColourChangeReachesEveryWorldWhetherItDrewOrCountedMeanwhile) {
    RenderWorld other;
    world.CreateRenderer(cube, red);
    other.CreateRenderer(cube, red);
    world.Prepare(camera);
    other.Prepare(camera);
    red->SetColor({0.5f, 0, 0});
    world.Prepare(camera);
    // Counting must not use up the pending colour change: the drawing pass after these two still
    // has to bring it into the instances.
    other.Prepare(camera, PrepareFor::Counting);
    other.Prepare(camera, PrepareFor::Counting);
    other.Prepare(camera);
    for (const RenderWorld* seen : {&world, &other}) {
        ASSERT_EQ(seen->DrawOrder().front()->instances.size(), 1u);
        EXPECT_EQ(seen->DrawOrder().front()->instances[0].color, engine::Color(0.5f, 0, 0));
    }
    red->SetColor({0.25f, 0, 0});
    other.Prepare(camera);
    world.Prepare(camera);
    EXPECT_EQ(world.lastPrepare().batchesRebuilt, 1u) << "the other world noticed the change first";
    EXPECT_EQ(world.DrawOrder().front()->instances[0].color, engine::Color(0.25f, 0, 0));
}

TEST_F(RenderWorldTest, PipelineDifferencesSplitBatchesAndSortTransparentLast) {
    // All three renderers use the same mesh, so the split comes from the materials alone. The
    // transparent one is created first and must still be drawn last.
    MaterialDef glass;
    glass.color = {1, 1, 1, 0.5f};
    glass.transparent = true;
    RendererId clear = world.CreateRenderer(cube, Material::Create(glass));
    world.CreateRenderer(cube, Material::Create({1, 1, 1}, false));
    world.CreateRenderer(cube, red);
    world.Prepare(camera);
    ASSERT_EQ(world.DrawOrder().size(), 3u);
    EXPECT_TRUE(world.DrawOrder().back()->pipeline.transparent);
    EXPECT_EQ(world.lastPrepare().nonEmptyBatches, 3u);

    world.Destroy(clear);
    world.Prepare(camera);
    // The emptied batch keeps its place at the back; only the count of non-empty batches falls.
    EXPECT_TRUE(world.DrawOrder().back()->instances.empty());
    EXPECT_EQ(world.lastPrepare().nonEmptyBatches, 2u);
}

TEST_F(RenderWorldTest, TransparentInstancesDrawFarthestFirst) {
    MaterialDef glass;
    glass.transparent = true;
    MaterialPtr material = Material::Create(glass);
    // From z = -20 the distances are 22, 28 and 25, so the order must be 8, 5, 2, which creation
    // order would not give.
    float depths[] = {2, 8, 5};
    for (float z : depths) world.SetMatrix(world.CreateRenderer(cube, material), At({0, 0, z}));
    world.Prepare(camera);
    const auto& instances = world.DrawOrder().front()->instances;
    ASSERT_EQ(instances.size(), 3u);
    EXPECT_EQ(instances[0].matrix.at(2, 3), 8);
    EXPECT_EQ(instances[2].matrix.at(2, 3), 2);

    // Seen from the other side, the order flips.
    camera.position = {0, 0, 30};
    // Facing -z from z = 30, the distances become 28, 22 and 25. No renderer moved, so the camera
    // alone must cause the new sorting.
    camera.rotation = Quaternion::Euler(0, 180, 0);
    world.Prepare(camera);
    EXPECT_EQ(world.DrawOrder().front()->instances[0].matrix.at(2, 3), 2);
}

TEST_F(RenderWorldTest, StaleHandlesAreIgnoredAfterTheSlotIsReused) {
    RendererId old = world.CreateRenderer(cube, red);
    world.Destroy(old);
    RendererId reused = world.CreateRenderer(cube, blue);
    // With the same index in both handles, the rest of the handle has to tell them apart.
    ASSERT_EQ(reused.index, old.index);
    EXPECT_FALSE(world.IsAlive(old));
    // If one of these calls reached the new renderer, it would be out of view, disabled or gone,
    // and the checks below would fail.
    world.SetMatrix(old, At({0, 50, 0}));
    world.SetEnabled(old, false);
    world.Destroy(old);
    world.Prepare(camera);
    EXPECT_TRUE(world.IsAlive(reused));
    EXPECT_TRUE(world.IsVisible(reused));
    EXPECT_FALSE(world.IsVisible(old));
    EXPECT_EQ(world.rendererCount(), 1u);
}

TEST_F(RenderWorldTest, WorldBoundsFollowTheMatrix) {
    RendererId id = world.CreateRenderer(cube, red);
    world.SetMatrix(id, Matrix4x4::TRS({2, 3, 4}, Quaternion::Euler(0, 45, 0), {2, 1, 1}));
    Bounds bounds = world.WorldBounds(id);
    EXPECT_NEAR(bounds.center.x, 2, 1e-5f);
    EXPECT_NEAR(bounds.center.y, 3, 1e-5f);
    EXPECT_NEAR(bounds.extents.y, 0.5f, 1e-5f);
    // The scale makes the half sizes 1 in x and 0.5 in z. Turned by 45 degrees, both axes reach (1
    // + 0.5) * 0.7071, about 1.06, while y keeps its 0.5.
    float diagonal = (1.0f + 0.5f) * std::sqrt(0.5f);
    EXPECT_NEAR(bounds.extents.x, diagonal, 1e-4f);
    EXPECT_NEAR(bounds.extents.z, diagonal, 1e-4f);
}

}  // namespace
}  // namespace render
