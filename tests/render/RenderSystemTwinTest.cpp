/*
 * Runs a long script of changes against a second, simple culling test and demands the same answer
 * for each living renderer after each step. The fixture fills the stack, the container and the
 * world with cubes and keeps handles to them. PlainlyVisible recomputes visibility from transforms
 * and camera without any stored state, while the render system carries its state from frame to
 * frame. The script repeats without resetting the scene, so later rounds meet the same changes in
 * another arrangement.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ReferenceFrame.h"
#include "engine/Transform.h"
#include "render/ColumnMath.h"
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

// The game's layout: a container that turns, the announced stack in it that rises,
// cubes in the stack (each with an outline piece following it), cubes hovering under
// the container as the active figure does, and cubes standing in the world outside
// the tower. Cubes are spread wider than the view, so turning carries them across its
// edges.
class RenderSystemTwinTest : public TowerRenderWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        BuildTower({0, 8, -20}, 20, 4);
        stack->SetLocalPosition({0, 2, 0});
        // A cube is followed at once by its piece, so slots 0 to 47 of `renderers` alternate cube
        // and piece. Slots 48 to 53 then hold the container's cubes and 54 to 61 those in the
        // world, 62 in all. Cube i = 7 sits at x = 1.6 - 4 = -2.4, y = 1.5, z = 0.
        for (int i = 0; i < 24; ++i) {
            const Vector3 spot{static_cast<float>(i % 6) * 1.6f - 4.0f, static_cast<float>(i / 6) * 1.5f,
                               static_cast<float>(i % 3) - 1.0f};
            MeshRenderer* cube = Cube(stack, spot);
            MeshRenderer* piece = Cube(cube->transform(), {0, 0.5f, 0.5f}, bar);
            piece->FollowPoseOf(cube);
        }
        for (int i = 0; i < 6; ++i) Cube(container, {static_cast<float>(i) * 1.7f - 4.5f, 9, 1});
        for (int i = 0; i < 8; ++i) Cube(nullptr, {static_cast<float>(i) * 1.5f - 5.5f, 4 + (i % 3) * 2.5f, -2});
        ReferenceFrame::Announce(*stack);
        RunFrames(1);
    }

    // `at` is local to `parent`, or a world position when there is none; without a mesh the shared
    // cube mesh is used.
    MeshRenderer* Cube(Transform* parent, Vector3 at, MeshPtr mesh = nullptr) {
        GameObject* object = GameObject::Create("Cube", parent);
        object->transform()->SetLocalPosition(at);
        auto* renderer = object->AddComponent<MeshRenderer>(mesh ? mesh : cube, material);
        renderers.emplace_back(renderer);
        return renderer;
    }

    // The culling test run afresh on every renderer's world pose carried into the frame.
    bool PlainlyVisible(const MeshRenderer& renderer) const {
        if (!renderer.isActiveAndEnabled()) return false;
        // A follower shares its leader's answer even if its own box lies across the edge; its own
        // enabled state has already been checked.
        if (const MeshRenderer* leader = renderer.leader()) return PlainlyVisible(*leader);
        Camera camera = lens->Snapshot();
        // The volume is built for a view of 540 by 960, whatever aspect the snapshot carries.
        camera.aspect = 540.0f / 960.0f;
        const engine::Matrix4x4 frameToWorld = stack->localToWorldMatrix();
        const engine::Matrix4x4 worldToFrame = stack->worldToLocalMatrix();
        // The box is made along the frame's axes, not the world's. Boxes around turned cubes grow:
        // one 0.8 wide spans about 1.13 at 45 degrees, so a box in world axes could touch the view
        // where the frame's box does not.
        const Bounds box = renderer.mesh()->bounds().Transformed(
            column_math::Product(worldToFrame, renderer.transform()->localToWorldMatrix()));
        return CullVolume(camera, frameToWorld, worldToFrame).Touches(box);
    }

    void ExpectSameVisibility(const std::string& step) {
        int seen = 0;
        // Handles of destroyed renderers give null and are skipped, so the script may destroy
        // objects without tidying the list.
        for (const engine::Handle<MeshRenderer>& handle : renderers) {
            const MeshRenderer* renderer = handle.get();
            if (!renderer) continue;
            const bool plain = PlainlyVisible(*renderer);
            seen += plain;
            EXPECT_EQ(renderer->isVisible(), plain) << step << ": renderer at " << renderer->transform()->position().x << ", "
                                                    << renderer->transform()->position().y;
        }
        // The scene is laid out so every step sees some cubes and misses others.
        EXPECT_GT(seen, 0) << step;
    }

    MeshPtr cube = std::make_shared<const Mesh>(MeshBuilder::Box({0.8f, 0.8f, 0.8f}));
    MeshPtr bar = std::make_shared<const Mesh>(MeshBuilder::Box({0.8f, 0.04f, 0.04f}));
    MaterialPtr material = Material::Create({0.9f, 0.4f, 0.3f});
    std::vector<engine::Handle<MeshRenderer>> renderers;
};

TEST_F(RenderSystemTwinTest, EveryRendererIsSeenAsAPlainTestSeesItThroughAScriptedRun) {
    // The i-th renderer still alive, counted from the first made.
    auto nth = [&](size_t i) {
        for (size_t k = 0;; ++k)
            if (MeshRenderer* renderer = renderers[k % renderers.size()].get(); renderer && i-- == 0) return renderer;
    };
    struct Step {
        const char* name;
        std::function<void()> move;
    };
    // Disabled renderers still count as living, so nth(3) finds the same one to enable as it did
    // to disable. That is the second stack cube's piece, and it lies before the one destroyed at
    // 10, so its place never shifts. Cubes that change parent give up their child index, so later
    // rounds move different ones.
    const std::vector<Step> steps = {
        {"tower turns", [&] { container->Rotate({0, 13, 0}); }},
        {"stack rises", [&] { stack->Translate({0, 0.7f, 0}); }},
        {"tower turns and rises", [&] { container->Rotate({0, 29, 0}); stack->Translate({0, -0.4f, 0}); }},
        {"nothing moves", [] {}},
        {"camera moves", [&] { eye->Translate({0.9f, 0.3f, 0}); }},
        {"camera zooms", [&] { lens->orthographicSize = 3.1f; }},
        {"figure hovers across", [&] { container->GetChild(1)->Translate({2.3f, -0.5f, 0}); }},
        {"world cube moves", [&] { nth(renderers.size() - 13)->transform()->Translate({-3, 1, 0}); }},
        {"cube added in the stack", [&] { Cube(stack, {3.5f, 3, 0}); }},
        {"cube added in the world", [&] { Cube(nullptr, {-3.2f, 6, 0}); }},
        {"figure lands in the stack", [&] { container->GetChild(1)->SetParent(stack, true); }},
        {"brick leaves the stack", [&] { stack->GetChild(2)->SetParent(nullptr, true); }},
        {"cube disabled", [&] { nth(3)->SetEnabled(false); }},
        {"world cube disabled", [&] { nth(renderers.size() - 14)->SetEnabled(false); }},
        {"cube enabled again", [&] { nth(3)->SetEnabled(true); }},
        {"cube destroyed", [&] { engine::Destroy(nth(10)->gameObject()); }},
        {"camera moves back", [&] { eye->Translate({-1.7f, -0.6f, 0}); }},
    };
    // One round turns the container by 13 + 29 + 17 * 4 = 110 and raises the stack by 0.7 - 0.4 =
    // 0.3, so no round repeats the angles of another.
    for (int round = 0; round < 3; ++round) {
        for (const Step& step : steps) {
            step.move();
            // The frame turns on each step, even on "nothing moves", so each change has to be
            // handled together with a moving frame.
            container->Rotate({0, 4, 0});
            RunFrames(1);
            ExpectSameVisibility(std::string(step.name) + " in round " + std::to_string(round));
        }
    }
}

}  // namespace
}  // namespace render
