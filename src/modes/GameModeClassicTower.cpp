/*
 * Starts a tower of two stacks from a freshly read config, unless the scene already holds at least
 * MIN_FIGURES_COUNT figures.
 */
#include "engine/Assert.h"
#include "gameplay/GameplayManager.h"
#include "modes/GameModeClassic.h"
#include "modes/SceneFigures.h"

void GameModeClassic::CreateNewLevel() {
    ENGINE_ASSERT(gameplayManager != nullptr, "GameModeClassic builds the tower only after Init gave it its manager");
    // Done before the early return, so a tower that is kept gets it too.
    if (auto* top = gameplayManager->spriteBorderTop.get()) top->transform()->SetParent(gameplayManager->container);
    if (SceneFigures().size() >= static_cast<size_t>(GameplayManager::MIN_FIGURES_COUNT)) return;
    DisposeAllFigures();
    UpdateConfig();
    ApplyConfig();
    AddStack();
    AddStack();
}
