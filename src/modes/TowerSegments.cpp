#include "modes/TowerSegments.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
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

// The figures SceneFigures() lists, asked of each figure instead of found by a walk
// of the scene: attached to a live object of the running world, and not on its way out.
bool InScene(const Figure& figure) {
    const engine::GameObject* object = figure.gameObject();
    return object && object->alive() && !figure.isDestroying();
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
    if (!engine::World::CurrentOrNull()) return 0;
    // Runs for every scored brick, and mostly finds nothing to remove: counting needs
    // no order, so the scene is walked in hierarchy order only to remove figures, in
    // the order the walk meets them.
    size_t remaining = 0;
    Figure* onlyEmpty = nullptr;
    size_t empties = 0;
    for (Figure* figure : Figure::instances()) {
        if (!InScene(*figure)) continue;
        if (HasBricksBesides(*figure, gone)) {
            ++remaining;
        } else {
            onlyEmpty = figure;
            ++empties;
        }
    }
    if (empties == 1) engine::Destroy(onlyEmpty->gameObject());
    if (empties > 1) {
        for (Figure* figure : SceneFigures()) {
            if (!HasBricksBesides(*figure, gone)) engine::Destroy(figure->gameObject());
        }
    }
    return remaining;
}
