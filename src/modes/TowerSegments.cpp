#include "modes/TowerSegments.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "gameplay/Brick.h"
#include "gameplay/Figure.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/Stack.h"
#include "modes/SceneFigures.h"

namespace {

// A figure that has not built its layers yet (it has not started) still has its
// bricks only as child objects.
bool HasChildBricksBesides(const Figure& figure, const Brick* gone) {
    for (Brick* brick : figure.gameObject()->GetComponentsInChildren<Brick>(true)) {
        if (brick != gone) return true;
    }
    return false;
}

bool HasBricksBesides(const Figure& figure, const Brick* gone) {
    if (!figure.bricks) return HasChildBricksBesides(figure, gone);
    for (const Figure::Level& level : *figure.bricks) {
        for (const auto& brick : level.bricks) {
            if (brick && brick.get() != gone) return true;
        }
    }
    return false;
}

}  // namespace

AppendedSegment AppendSegment(GameplayManager& manager, const engine::Template& segment, const char* owner) {
    Stack* oldStack = manager.stack.get();
    std::vector<Figure*> carried;
    if (oldStack) {
        for (Figure* figure : SceneFigures()) {
            if (figure->transform()->parent() == oldStack->transform()) carried.push_back(figure);
        }
    }
    engine::GameObject* object = engine::Instantiate(segment, manager.container);
    Stack* newStack = object->GetComponent<Stack>();
    if (!newStack) {
        engine::Log::Error(std::string(owner) + ": the stack template \"" + segment.name() + "\" has no Stack");
        engine::Destroy(object);
        return {};
    }
    AppendedSegment appended{newStack, object->GetComponentsInChildren<Figure>(true)};
    engine::Transform* placed = object->transform();
    engine::GameObject* oldFloor = oldStack ? oldStack->floor.get() : nullptr;
    if (oldFloor) placed->SetPosition(oldFloor->transform()->position());
    placed->SetLocalRotation(engine::Quaternion::identity());
    manager.stack = newStack;
    if (auto* bottom = manager.spriteBorderBottom.get()) bottom->transform()->SetParent(placed, true);
    for (Figure* figure : carried) figure->transform()->SetParent(placed, true);
    if (oldStack) engine::Destroy(oldStack->gameObject());
    return appended;
}

size_t DestroyEmptyFigures(const Brick* gone) {
    size_t remaining = 0;
    for (Figure* figure : SceneFigures()) {
        if (HasBricksBesides(*figure, gone)) {
            ++remaining;
        } else {
            engine::Destroy(figure->gameObject());
        }
    }
    return remaining;
}
