/*
 * Forwards the scene entry point BuildGameScene to BuildGameplayScene.
 */
#include "app/scenes/GameScene.h"
#include "app/scenes/Scenes.h"

namespace app {

void BuildGameScene() { BuildGameplayScene(); }

}  // namespace app
