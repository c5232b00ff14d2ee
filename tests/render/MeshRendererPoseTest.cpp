#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "render/MeshBuilder.h"
#include "render/Renderer.h"
#include "render/scene/CameraComponent.h"
#include "render/scene/MeshRenderer.h"
#include "render/scene/RenderSystem.h"
#include "support/TestWorld.h"

namespace render {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// A cube under two holders, as a brick's cube sits under its visual: the cube and its
// visual have no pose of their own, so the cube is drawn at the brick's.
// Parameter: frames ticked after each change. A pose that changes every frame is read
// through the holders; one that stood still a frame is read from the cube's own world.
class MeshRendererPoseTest : public TestWorld, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        system = std::make_unique<RenderSystem>(std::make_unique<NullRenderer>(), nullptr, 100, 100);
        engine().AddSystem(*system);
        GameObject* eye = GameObject::Create("Camera");
        eye->transform()->SetLocalPosition({0, 0, -10});
        eye->AddComponent<CameraComponent>()->orthographicSize = 5;
        figure = GameObject::Create("Figure")->transform();
        brick = GameObject::Create("Brick", figure)->transform();
        elsewhere = GameObject::Create("Elsewhere", figure)->transform();
        elsewhere->SetLocalPosition({50, 0, 0});
        visual = GameObject::Create("Visual", brick)->transform();
        GameObject* cubeObject = GameObject::Create("Cube", visual);
        cube = cubeObject->AddComponent<MeshRenderer>(std::make_shared<const Mesh>(MeshBuilder::Box()),
                                                      Material::Create({1, 0, 0}));
    }

    void TearDown() override {
        engine().RemoveSystem(*system);
        TestWorld::TearDown();
        system.reset();
    }

    // Where the render world would draw the cube, if anywhere: the frame is prepared for
    // drawing again so the instance matrices are buil
    const InstanceData* Drawn() {
        Camera camera = system->mainCamera()->Snapshot();
        system->world().Prepare(camera, PrepareFor::Drawing);
        for (const RenderBatch* batch : system->world().DrawOrder())
            if (!batch->instances.empty()) return &batch->instances.front();
        return nullptr;
    }

    std::unique_ptr<RenderSystem> system;
    engine::Transform* figure = nullptr;
    engine::Transform* brick = nullptr;
    engine::Transform* visual = nullptr;
    engine::Transform* elsewhere = nullptr;
    MeshRenderer* cube = nullptr;
};

TEST_P(MeshRendererPoseTest, APoseTakenFromAnAncestorFollowsEveryChangeOnTheWayDown) {
    struct Step {
        const char* what;
        std::function<void()> change;
        bool visible;
    };
    const Step steps[] = {
        {"at rest in view", [] {}, true},
        {"the brick turns and moves in view",
         [this] { brick->SetLocalPositionAndRotation({1, 2, 0}, Quaternion::Euler(0, 30, 0)); }, true},
        {"the brick leaves the view", [this] { brick->SetLocalPosition({0, 40, 0}); }, false},
        {"the brick comes back", [this] { brick->SetLocalPosition({-1, 0, 0}); }, true},
        {"the visual takes a pose of its own, out of view", [this] { visual->SetLocalPosition({30, 0, 0}); }, false},
        {"the visual loses it again", [this] { visual->SetLocalPosition(Vector3::zero()); }, true},
        {"the visual is scaled", [this] { visual->SetLocalScale({2, 1, 1}); }, true},
        {"the brick moves while the visual has a pose", [this] { brick->SetLocalPosition({1, 0, 0}); },
         true},
        {"the visual's scale is undone, the brick staying put", [this] { visual->SetLocalScale(Vector3::one()); }, true},
        {"the cube itself moves out of view", [this] { cube->transform()->SetLocalPosition({0, -30, 0}); }, false},
        {"the cube is put back", [this] { cube->transform()->SetLocalPosition(Vector3::zero()); }, true},
        {"the cube moves to a holder out of view", [this] { cube->transform()->SetParent(elsewhere, false); }, false},
        {"that holder comes into view", [this] { elsewhere->SetLocalPosition({0, 1, 0}); }, true},
        {"the cube is back under its visual", [this] { cube->transform()->SetParent(visual, false); }, true},
        {"the figure moves, last of all", [this] { figure->SetLocalPosition({0, -1, 0}); }, true},
        // Both holders now carry the figure's change as their newest: only the holder
        // itself tells the poses apart.
        {"the cube moves to the holder beside its brick",
         [this] { cube->transform()->SetParent(elsewhere, false); }, true},
    };
    for (const Step& step : steps) {
        step.change();
        RunFrames(GetParam());
        EXPECT_EQ(cube->isVisible(), step.visible) << step.what;
        const InstanceData* drawn = Drawn();
        ASSERT_EQ(drawn != nullptr, step.visible) << step.what;
        if (!drawn) continue;
        EXPECT_EQ(drawn->matrix.m, cube->transform()->localToWorldMatrix().m)
            << step.what << ": drawn where the cube's own transform puts it";
    }
}

INSTANTIATE_TEST_SUITE_P(FramesPerChange, MeshRendererPoseTest, ::testing::Values(1, 2, 3));

}  // namespace
}  // namespace render
