#pragma once

#include <initializer_list>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "gameplay/Brick.h"
#include "gameplay/Figure.h"
#include "gameplay/PoolManager.h"
#include "gameplay/Stack.h"
#include "physics/BoxCollider.h"
#include "support/TestWorld.h"
#include "tween/TweenSystem.h"

// A stack with a floor and hand-made figures, stepped one physics step at a time.
// The floor object sits 0.1 below the centres of the bottom layer (its collider's top
// face), so resting bricks are centred on the 0.2 grid of the stack.
class FigureWorld : public TestWorld {
public:
    static constexpr float kFloorY = -0.1f;
    static constexpr float kStep = engine::Time::kFixedDeltaTime;

protected:

    void SetUp() override {
        TestWorld::SetUp();
        engine().AddSystem(tweenSystem);
        Figure::figureIndex = 0;
        Figure::previousColorIndex = -1;
        Brick::counter = 0;
        PoolManager::Reset();
        stackObject = engine::GameObject::Create("Stack");
        Stack* stack = stackObject->AddComponent<Stack>();
        floor = engine::GameObject::Create("Floor", stackObject->transform());
        floor->SetTag(Stack::FLOOR_TAG);
        floor->transform()->SetLocalPosition({0.0f, kFloorY, 0.0f});
        auto* collider = floor->AddComponent<physics::BoxCollider>();
        collider->SetCenter({0.0f, -0.5f, 0.0f});
        collider->SetSize({4.0f, 1.0f, 4.0f});
        stack->floor = floor;
    }

    // A figure under the stack at `position`, bricks at the given local positions.
    Figure* MakeFigure(std::initializer_list<engine::Vector3> bricks, engine::Vector3 position) {
        engine::GameObject* object = engine::GameObject::Create("Figure", stackObject->transform());
        object->transform()->SetLocalPosition(position);
        for (const engine::Vector3& local : bricks) {
            engine::GameObject* brickObject = engine::GameObject::Create("Brick", object->transform());
            brickObject->transform()->SetLocalPosition(local);
            brickObject->AddComponent<Brick>();
        }
        return object->AddComponent<Figure>();
    }

    Figure* MakeSingle(float y) { return MakeFigure({{-0.1f, 0.0f, -0.1f}}, {0.0f, y, 0.0f}); }
    Figure* MakeColumn3(float y) {
        return MakeFigure({{-0.1f, 0.0f, -0.1f}, {-0.1f, 0.2f, -0.1f}, {-0.1f, 0.4f, -0.1f}}, {0.0f, y, 0.0f});
    }

    static std::vector<Brick*> BricksOf(Figure* figure) {
        std::vector<Brick*> found;
        for (int i = 0; i < figure->transform()->childCount(); ++i) {
            if (Brick* brick = figure->transform()->GetChild(i)->GetComponent<Brick>()) found.push_back(brick);
        }
        return found;
    }

    std::vector<Figure*> LiveFigures() const { return stackObject->GetComponentsInChildren<Figure>(true); }

    void Step(int steps = 1) { RunFrames(steps, kStep); }

    tween::TweenSystem tweenSystem;
    engine::GameObject* stackObject = nullptr;
    engine::GameObject* floor = nullptr;
};
