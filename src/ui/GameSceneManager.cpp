/*
 * Walks the shared pools, releasing active shape packs and skipping other or null poolables, and
 * only then loads the game scene.
 */
#include "ui/GameSceneManager.h"

#include "engine/SceneManager.h"
#include "gameplay/PoolManager.h"
#include "themes/ShapePack.h"

void GameSceneManager::LoadGame() {
    for (auto& container : PoolManager::poolContainers) {
        for (auto& poolable : container.pool) {
            auto* pack = dynamic_cast<ShapePack*>(poolable.get());
            if (pack && pack->active()) pack->Release();
        }
    }
    engine::SceneManager::LoadScene(GAME_SCENE_INDEX);
}
