/*
 * Checks that a cube's drawn bounds and visibility keep matching its transform whatever changes
 * above it, and that the counted steps write just the expected number of matrices. The fixture
 * builds figures in a stack, announces the stack as the frame and keeps one cube outside. The test
 * walks a table of changes, runs one frame after each, compares the rise of the matrix write
 * counter with the table, then compares the cubes with their transforms. Steps build on the
 * hierarchy left by earlier ones, so reordering or removing one alters the later counts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ReferenceFrame.h"
#include "engine/Transform.h"
#include "render/MeshBuilder.h"
#include "render/Renderer.h"
#include "render/scene/CameraComponent.h"
#include "render/scene/MeshRenderer.h"
#include "render/scene/RenderSystem.h"
#include "TowerRenderWorld.h"

namespace render {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::ReferenceFrame;
using engine::Transform;
using engine::Vector3;

// Figures of two bricks in a turning, rising stack (the announced frame), each brick's
// cube under a visual without a pose of its own, and one cube outside the tower. Poses
// are pushed by figure: whatever moves where, every cube must be drawn where it is.
class PoseGroupsTest : public TowerRenderWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        BuildTower({0, 3, -12}, 10, 4);
        // Figure 2 lands at x = 0 - 0.5 = -0.5 and y = 1.2. Each call appends two cubes, so figure
        // f starts with cubes[2f] and cubes[2f + 1], the indices the steps rely on.
        for (int f = 0; f < 4; ++f) figures.push_back(Figure(stack, {f % 2 - 0.5f, 0.6f * f, 0}));
        loose = Cube(GameObject::Create("Loose")->transform());
        // The parent is the visual made by Cube, so the offset sits one level above the renderer's
        // own transform.
        loose->transform()->parent()->SetLocalPosition({2, 1, 0});
        ReferenceFrame::Announce(*stack);
        // The first poses have to be pushed before the counting starts, or the first step could
        // not expect 0 writes.
        RunFrames(2);
    }

    // Neither new level gets a pose, so the cube coincides with `parent`, and its movement comes
    // from ancestors alone.
    MeshRenderer* Cube(Transform* parent) {
        Transform* visual = GameObject::Create("Visual", parent)->transform();
        return GameObject::Create("Cube", visual)->AddComponent<MeshRenderer>(mesh, material);
    }

    // Records its cubes in `cubes` but not itself in `figures`; the caller stores the returned
    // transform.
    Transform* Figure(Transform* parent, const Vector3& at) {
        Transform* figure = GameObject::Create("Figure", parent)->transform();
        figure->SetLocalPosition(at);
        for (int b = 0; b < 2; ++b) {
            Transform* brick = GameObject::Create("Brick", figure)->transform();
            brick->SetLocalPosition({0.5f * b, 0, 0});
            cubes.push_back(Cube(brick));
        }
        return figure;
    }

    // Changes the world pose of all that lies in the stack but no pose relative to it, which is
    // why a turn with every figure in the stack is expected to cost 0 pushes.
    void TurnAndRise() {
        container->Rotate({0, 1, 0}, 10.0f / 60);
        stack->Translate({0, 0.01f, 0});
    }

    // Climbs from cube to visual to brick, so it depends on the two levels Cube adds.
    Transform* BrickOf(const MeshRenderer* cube) { return cube->transform()->parent()->parent(); }

    // A failed ASSERT leaves only this method, so the caller has to ask HasFatalFailure before
    // going on.
    void ExpectDrawnWhereTheyAre(const char* what) {
        const Camera camera = system->mainCamera()->Snapshot();
        std::vector<const MeshRenderer*> all(cubes.begin(), cubes.end());
        all.push_back(loose);
        for (const MeshRenderer* cube : all) {
            // Without a valid id there is nothing in the render world to compare with.
            if (!cube->rendererId().valid()) continue;
            const Bounds drawn = system->world().WorldBounds(cube->rendererId());
            const Bounds actual = cube->bounds();
            for (int i = 0; i < 3; ++i) {
                ASSERT_NEAR(drawn.center[i], actual.center[i], 1e-4f) << what << ", axis " << i;
                ASSERT_NEAR(drawn.extents[i], actual.extents[i], 1e-4f) << what << ", axis " << i;
            }
            // Visibility is worked out again from the transform's bounds, so a stale culling
            // result shows even where the drawn bounds agree.
            EXPECT_EQ(cube->isVisible(), camera.Sees(actual)) << what;
        }
    }

    MeshPtr mesh = std::make_shared<const Mesh>(MeshBuilder::Box({0.4f, 0.4f, 0.4f}));
    MaterialPtr material = Material::Create({0.9f, 0.4f, 0.3f});
    std::vector<Transform*> figures;
    std::vector<MeshRenderer*> cubes;
    MeshRenderer* loose = nullptr;
};

TEST_F(PoseGroupsTest, EveryCubeIsDrawnWhereItIsWhileOnlyTheFiguresThatMovedArePushed) {
    MeshRenderer* const traveller = cubes[0];  // figure 0's first brick, moved to figure 1
    struct Step {
        const char* what;
        std::function<void()> change;
        int pushed;  // -1: not counted
    };
    // Pushes count cubes, not figures. Once the traveller has joined figure 1, that figure holds 3
    // cubes and figure 0 only 1, hence the 3 and the 1. Under the container, figure 3 moves both
    // in the world and relative to the rising stack, so its 2 cubes are pushed as the tower turns.
    const Step steps[] = {
        {"the tower turns and rises: the still cube outside it keeps its world pose", [&] { TurnAndRise(); }, 0},
        {"one figure moves in the stack", [&] { figures[2]->Translate({0.1f, 0, 0}); }, 2},
        {"a brick goes to another figure, staying put", [&] { BrickOf(traveller)->SetParent(figures[1], true); }, 1},
        {"its new figure moves: it moves along", [&] { figures[1]->Translate({0, 0.2f, 0}); }, 3},
        {"its old figure moves: it stays", [&] { figures[0]->Translate({0, 0.1f, 0}); }, 1},
        {"a figure leaves the stack for the container", [&] { figures[3]->SetParent(container, true); }, 2},
        {"the tower turns: the figure outside it moves in the world", [&] { TurnAndRise(); }, 2},
        {"it lands on the stack again", [&] { figures[3]->SetParent(stack, true); }, 2},
        {"the tower turns", [&] { TurnAndRise(); }, 0},
        {"a cube is disabled", [&] { cubes[4]->gameObject()->SetActive(false); }, 0},
        {"and enabled, then its figure moves", [&] {
             // Enabling and moving fall in the same frame, so the cube must come back at the new
             // pose rather than the one it was disabled at.
             cubes[4]->gameObject()->SetActive(true);
             figures[2]->Translate({0, 0.1f, 0});
         }, -1},
        {"the tower turns with it back", [&] { TurnAndRise(); }, 0},
        {"a cube follows another's pose, and stops", [&] {
             // Following ends before any frame runs; the next step expects 2 pushes, so this cube
             // must be pushing its own pose again.
             cubes[5]->FollowPoseOf(cubes[4]);
             cubes[5]->FollowPoseOf(nullptr);
         }, -1},
        {"its figure moves", [&] { figures[2]->Translate({0, -0.1f, 0}); }, 2},
        {"the frame is withdrawn", [&] { ReferenceFrame::Withdraw(*stack); }, -1},
        {"the tower turns in the world", [&] { TurnAndRise(); }, -1},
        {"the frame is back", [&] { ReferenceFrame::Announce(*stack); }, -1},
        {"the tower turns", [&] { TurnAndRise(); }, -1},
        {"a figure is destroyed and another built", [&] {
             // The figure's two cubes leave the list before their objects are destroyed, since the
             // check would otherwise read through dead pointers.
             for (int i = 0; i < 2; ++i) std::erase(cubes, cubes[4]);
             engine::Destroy(figures[2]->gameObject());
             figures[2] = Figure(stack, {0, 3, 0});
         }, -1},
        {"the new figure moves", [&] { figures[2]->Translate({0.2f, 0, 0}); }, 2},
        {"the tower turns", [&] { TurnAndRise(); }, 0},
    };
    for (const Step& step : steps) {
        // Read before the change, so writes made by the change itself count along with those of
        // the frame.
        const uint64_t before = system->world().matrixWrites();
        step.change();
        RunFrames(1);
        if (step.pushed >= 0) {
            EXPECT_EQ(system->world().matrixWrites() - before, static_cast<uint64_t>(step.pushed)) << step.what;
        }
        ExpectDrawnWhereTheyAre(step.what);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace render
