/*
 * Checks that keeping poses relative to an announced frame changes the work done but not the
 * picture. One test places each cube at the view's edges, renders it with the frame and again
 * without it, and compares visibility, bounds and matrix. The other runs an ordered table of
 * movements and counts the matrix writes each costs, then compares the drawn matrices with the
 * transforms. Both need a frame to run after a change before they read results, and both look up
 * drawn instances by mesh, which works because no two renderers of the fixture share one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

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
using engine::Matrix4x4;
using engine::Quaternion;
using engine::ReferenceFrame;
using engine::Vector3;

// The game's tower: a container that turns holding the stack that rises, the frame
// announced. One cube lies in the stack (a brick's, under its visual, with an outline
// piece following it), one hovers under the container as the active figure does, one
// stands outside the tower. Each has a mesh of its own, so each has a batch.
class RenderSystemFrameTest : public TowerRenderWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        BuildTower({0, 12, -20}, 20, 5);
        // A turned container and a shifted stack make the frame differ from the world, so a pose
        // left in the wrong space shows up as a wrong matrix.
        container->SetLocalEulerAngles({0, 30, 0});
        stack->SetLocalPosition({0.5f, 6, 0});
        brick = GameObject::Create("Brick", stack)->transform();
        brick->SetLocalPosition({1, 0.5f, 0});
        engine::Transform* visual = GameObject::Create("Visual", brick)->transform();
        inside = Cube(visual, 1.0f);
        piece = GameObject::Create("Piece", visual)
                    ->AddComponent<MeshRenderer>(std::make_shared<const Mesh>(MeshBuilder::Box({1, 0.04f, 0.04f})),
                                                 material);
        piece->transform()->SetLocalPosition({0, 0.5f, 0.5f});
        // From here the piece is drawn through the cube's pose, so it adds nothing to the push
        // counts, though it is still checked against its own transform.
        piece->FollowPoseOf(inside);
        active = GameObject::Create("Active", container)->transform();
        active->SetLocalPosition({-1, 9, 0});
        hovering = Cube(active, 0.9f);
        loose = GameObject::Create("Loose")->transform();
        loose->SetLocalPosition({0, 7, 0});
        outside = Cube(loose, 0.8f);
        ReferenceFrame::Announce(*stack);
        RunFrames(1);
    }

    // The container is announced midway through the step table, and a fatal assertion there would
    // skip the step that withdraws it. TearDown runs even then, so the announcement does not
    // outlast the test.
    void TearDown() override {
        ReferenceFrame::Withdraw(*container);
        TowerRenderWorld::TearDown();
    }

    MeshRenderer* Cube(engine::Transform* parent, float size) {
        return GameObject::Create("Cube", parent)
            ->AddComponent<MeshRenderer>(std::make_shared<const Mesh>(MeshBuilder::Box({size, size, size})), material);
    }

    // The instance the render world would draw for a renderer, if any.
    const InstanceData* Drawn(const MeshRenderer& renderer) {
        // Prepares for drawing itself, so instances are built whatever the last frame prepared
        // for.
        system->world().Prepare(system->mainCamera()->Snapshot(), PrepareFor::Drawing);
        // Empty batches are passed over, so a culled renderer yields null. The pointer leads into
        // the batch's own storage; copy what has to outlive further frames, as `look` does.
        for (const RenderBatch* batch : system->world().DrawOrder())
            if (batch->mesh == renderer.mesh() && !batch->instances.empty()) return &batch->instances.front();
        return nullptr;
    }

    uint64_t Writes() { return system->world().matrixWrites(); }

    MaterialPtr material = Material::Create({0.9f, 0.4f, 0.3f});
    engine::Transform* brick = nullptr;
    engine::Transform* active = nullptr;
    engine::Transform* loose = nullptr;
    MeshRenderer* inside = nullptr;
    MeshRenderer* piece = nullptr;
    MeshRenderer* hovering = nullptr;
    MeshRenderer* outside = nullptr;
};

// One rendering's results held by value, so the framed and the plain pass can be compared after
// both have run.
struct Seen {
    bool visible = false;
    Bounds bounds;
    Matrix4x4 drawn;
};

// Each cube in turn at the view's edges, half across and just beyond, at the tower's
// angle: with the frame and without, the same cubes are seen at the same places.
TEST_F(RenderSystemFrameTest, VisibilityBoundsAndDrawingMatchTheSameSceneWithoutAFrame) {
    const Vector3 origin = eye->position();
    const Quaternion view = eye->rotation();
    // With a half height of 5 and an aspect of 0.5625 the half width is 2.8125.
    const float halfWidth = 5 * 0.5625f, halfHeight = 5;
    struct Edge {
        const char* what;
        Vector3 fromEye;  // along the camera's own axes
        bool visible;
    };
    // The offsets suit a cube of half size 0.5: a centre 0.1 past an edge still leaves part of the
    // cube in view, while 0.9 past leaves it outside, even though its turn by 30 widens it to
    // about 0.68 to each side.
    const Edge edges[] = {
        {"right, half across", {halfWidth + 0.1f, 0, 10}, true},  {"right, beyond", {halfWidth + 0.9f, 0, 10}, false},
        {"left, half across", {-halfWidth - 0.1f, 1, 10}, true},  {"left, beyond", {-halfWidth - 0.9f, 1, 10}, false},
        {"top, half across", {1, halfHeight + 0.1f, 10}, true},   {"top, beyond", {1, halfHeight + 0.9f, 10}, false},
        {"bottom, half across", {0, -halfHeight - 0.1f, 4}, true}, {"bottom, beyond", {0, -halfHeight - 0.9f, 4}, false},
        {"at the near plane", {0, 0, 0.3f}, true},                 {"behind it", {0, 0, 0.3f - 0.9f}, false},
    };
    struct Placement {
        const char* what;
        engine::Transform* moved;
        MeshRenderer* cube;
        float halfSize;
    };
    const Placement placements[] = {{"in the stack", brick, inside, 0.5f},
                                    {"under the container", active, hovering, 0.45f},
                                    {"outside the tower", loose, outside, 0.4f}};
    // Runs a frame so the last move or announcement takes effect, and reads visibility and bounds
    // before Drawn prepares the world again. A culled cube keeps the default matrix.
    auto look = [&](const MeshRenderer& cube) {
        RunFrames(1);
        Seen seen{cube.isVisible(), system->world().WorldBounds(cube.rendererId()), {}};
        if (const InstanceData* drawn = Drawn(cube)) seen.drawn = drawn->matrix;
        return seen;
    };
    for (const Placement& placement : placements) {
        for (const Edge& edge : edges) {
            // The edge point is kept at the cube's size from the edge, in whichever direction.
            Vector3 away = edge.fromEye;
            // Only coordinates beyond 1.5 are edge offsets; the smaller ones just place the cube
            // along the edge. For the cube of half size 0.4, "right, beyond" starts at x = 2.8125
            // + 0.9 = 3.7125 and becomes 3.6125: 0.8 past the edge instead of 0.9, with the same
            // gap of 0.4 between edge and face.
            for (int i = 0; i < 2; ++i)
                if (std::fabs(away[i]) > 1.5f) away[i] += away[i] > 0 ? placement.halfSize - 0.5f : 0.5f - placement.halfSize;
            if (away.z < 1) away.z -= 0.5f - placement.halfSize;
            // The offset is in camera axes, so it is turned by the camera's rotation before its
            // position is added.
            placement.moved->SetPositionAndRotation(origin + view * away, Quaternion::Euler(0, 30, 0));
            const Seen framed = look(*placement.cube);
            // The same pose is rendered again with no frame announced. Announcing the stack again
            // before the checks lets the next edge start framed.
            ReferenceFrame::Withdraw(*stack);
            const Seen plain = look(*placement.cube);
            ReferenceFrame::Announce(*stack);
            SCOPED_TRACE(std::string(placement.what) + ", " + edge.what);
            // The plain result is held against the table and the framed one against the plain,
            // which tells a misplaced edge from a difference made by the frame.
            EXPECT_EQ(plain.visible, edge.visible);
            EXPECT_EQ(framed.visible, plain.visible);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(framed.bounds.center[i], plain.bounds.center[i], 1e-4f);
                EXPECT_NEAR(framed.bounds.extents[i], plain.bounds.extents[i], 1e-4f);
            }
            // A cube out of view has no instance, so there is no drawn matrix to compare.
            if (!edge.visible) continue;
            for (int i = 0; i < 16; ++i) EXPECT_NEAR(framed.drawn.m[i], plain.drawn.m[i], 1e-5f) << "element " << i;
        }
    }
}

// A renderer in the frame is pushed only when it moves within it; one outside whenever
// it or the frame moves; all of them when the frame becomes another one.
TEST_F(RenderSystemFrameTest, PosesArePushedOnlyWhenTheyChangeInTheFrameTheyAreKeptIn) {
    auto turnAndRise = [this] {
        container->Rotate({0, 1, 0}, 10.0f / 60);
        stack->Translate({0, 0.01f, 0});
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        uint64_t pushed;
    };
    // The piece follows its cube and never adds a push. The first turn costs 1 for the hovering
    // cube alone, as the loose one stands still in the world. After the loose cube has been in the
    // stack and out again, the next turn costs 1, which is its own since the other two ride in the
    // stack. Switching frames costs 2, for the brick and the active figure, whose poses read
    // differently from each frame. While the stack is scaled or withdrawn, the same two are pushed
    // in the world on every turn.
    const Step steps[] = {
        {"nothing moves", [] {}, 0},
        {"the tower turns and rises", turnAndRise, 1},
        {"the brick moves within the stack", [this] { brick->SetLocalPosition({1.2f, 0.5f, 0}); }, 1},
        {"the brick moves as the tower turns", [&] { brick->SetLocalPosition({1, 0.5f, 0}), turnAndRise(); }, 2},
        {"the active figure moves", [this] { active->Translate({0, -0.1f, 0}); }, 1},
        {"the active figure lands on the stack", [this] { active->SetParent(stack, true); }, 1},
        {"the tower turns with both in it", turnAndRise, 0},
        {"the loose cube is put in the stack", [this] { loose->SetParent(stack, true); }, 1},
        {"the tower turns with all three in it", turnAndRise, 0},
        {"the loose cube is taken out again", [this] { loose->SetParent(nullptr, true); }, 1},
        {"the tower turns without it", turnAndRise, 1},
        {"the container becomes the frame", [this] { ReferenceFrame::Announce(*container); }, 2},
        {"the container turns: only what lies outside it is pushed",
         [this] { container->Rotate({0, 1, 0}, 10.0f / 60); }, 0},
        {"the stack is the frame again", [this] { ReferenceFrame::Withdraw(*container); }, 2},
        {"the stack is scaled: no frame to keep poses in", [this] { stack->SetLocalScale({1.001f, 1.001f, 1.001f}); }, 2},
        {"the scaled tower turns", turnAndRise, 2},
        {"the scale is undone", [this] { stack->SetLocalScale(Vector3::one()); }, 2},
        {"the tower turns", turnAndRise, 0},
        {"the frame is withdrawn", [this] { ReferenceFrame::Withdraw(*stack); }, 2},
        {"the tower turns in the world", turnAndRise, 2},
    };
    for (const Step& step : steps) {
        // The difference is taken before Drawn is called, so the extra preparations done for
        // checking stay out of the count.
        const uint64_t before = Writes();
        step.change();
        RunFrames(1);
        EXPECT_EQ(Writes() - before, step.pushed) << step.what;
        for (MeshRenderer* cube : {inside, piece, hovering, outside}) {
            const InstanceData* drawn = Drawn(*cube);
            // The steps have to keep all four cubes in view, since a culled one has no instance to
            // check.
            ASSERT_NE(drawn, nullptr) << step.what;
            const Matrix4x4& world = cube->transform()->localToWorldMatrix();
            for (int i = 0; i < 16; ++i)
                EXPECT_NEAR(drawn->matrix.m[i], world.m[i], 1e-5f) << step.what << ", element " << i;
        }
    }
}

}  // namespace
}  // namespace render
