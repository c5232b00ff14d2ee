#include <vector>

#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "gameplay/Figure.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/Stack.h"
#include "modes/GameModeClassic.h"
#include "modes/SceneFigures.h"

namespace {

bool HasBricksBesides(const Figure& figure, const Brick* gone) {
    for (Brick* brick : figure.gameObject()->GetComponentsInChildren<Brick>(true)) {
        if (brick != gone) return true;
    }
    return false;
}

}  // namespace

void GameModeClassic::DisposeAllFigures() {
    std::vector<Figure*> figures = SceneFigures();
    for (auto it = figures.rbegin(); it != figures.rend(); ++it) (*it)->Dispose();
}

void GameModeClassic::CreateNewLevel() {
    ENGINE_ASSERT(gameplayManager != nullptr, "GameModeClassic builds the tower only after Init gave it its manager");
    if (auto* top = gameplayManager->spriteBorderTop.get()) top->transform()->SetParent(gameplayManager->container);
    if (SceneFigures().size() >= static_cast<size_t>(GameplayManager::MIN_FIGURES_COUNT)) return;
    DisposeAllFigures();
    UpdateConfig();
    ApplyConfig();
    AddStack();
    AddStack();
}

void GameModeClassic::AddStack() {
    ENGINE_ASSERT(gameplayManager != nullptr, "GameModeClassic adds segments only after Init gave it its manager");
    if (!stackPrefab.valid()) {
        engine::Log::Error("GameModeClassic: no stack template to add a tower segment from");
        return;
    }
    Stack* oldStack = gameplayManager->stack.get();
    std::vector<Figure*> carried;
    if (oldStack) {
        for (Figure* figure : SceneFigures()) {
            if (figure->transform()->parent() == oldStack->transform()) carried.push_back(figure);
        }
    }
    engine::GameObject* segment = engine::Instantiate(stackPrefab, gameplayManager->container);
    Stack* newStack = segment->GetComponent<Stack>();
    if (!newStack) {
        engine::Log::Error("GameModeClassic: the stack template \"" + stackPrefab.name() + "\" has no Stack");
        engine::Destroy(segment);
        return;
    }
    engine::Transform* placed = segment->transform();
    engine::GameObject* oldFloor = oldStack ? oldStack->floor.get() : nullptr;
    if (oldFloor) placed->SetPosition(oldFloor->transform()->position());
    placed->SetLocalRotation(engine::Quaternion::identity());
    gameplayManager->stack = newStack;
    if (auto* bottom = gameplayManager->spriteBorderBottom.get()) bottom->transform()->SetParent(placed, true);
    for (Figure* figure : carried) figure->transform()->SetParent(placed, true);
    if (oldStack) engine::Destroy(oldStack->gameObject());
}

void GameModeClassic::KeepTowerFilled(const Brick* scoredBrick) {
    size_t remaining = 0;
    for (Figure* figure : SceneFigures()) {
        if (HasBricksBesides(*figure, scoredBrick)) {
            ++remaining;
        } else {
            engine::Destroy(figure->gameObject());
        }
    }
    if (remaining < static_cast<size_t>(GameplayManager::MIN_FIGURES_COUNT)) AddStack();
}
