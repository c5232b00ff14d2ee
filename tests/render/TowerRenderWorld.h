#pragma once

#include <memory>

#include "engine/GameObject.h"
#include "engine/ReferenceFrame.h"
#include "engine/Transform.h"
#include "render/Renderer.h"
#include "render/scene/CameraComponent.h"
#include "render/scene/RenderSystem.h"
#include "support/TestWorld.h"

namespace render {

// The game's tower as drawing sees it, drawn by the null back end: a camera looking
// down at it, the container that turns and, in the container, the stack that rises.
// A test fills the stack and the world, then announces the stack as the frame; the
// frame is withdrawn before the world goes.
class TowerRenderWorld : public TestWorld {
protected:
    void BuildTower(const engine::Vector3& eyeAt, float pitch, float orthographicSize) {
        system = std::make_unique<RenderSystem>(std::make_unique<NullRenderer>(), nullptr, 540, 960);
        engine().AddSystem(*system);
        eye = engine::GameObject::Create("Camera")->transform();
        eye->SetLocalPositionAndRotation(eyeAt, engine::Quaternion::Euler(pitch, 0, 0));
        lens = eye->gameObject()->AddComponent<CameraComponent>();
        lens->orthographicSize = orthographicSize;
        container = engine::GameObject::Create("Container")->transform();
        stack = engine::GameObject::Create("Stack", container)->transform();
    }

    void TearDown() override {
        engine::ReferenceFrame::Withdraw(*stack);
        engine().RemoveSystem(*system);
        TestWorld::TearDown();
        system.reset();
    }

    std::unique_ptr<RenderSystem> system;
    engine::Transform* eye = nullptr;
    CameraComponent* lens = nullptr;
    engine::Transform* container = nullptr;
    engine::Transform* stack = nullptr;
};

}  // namespace render
