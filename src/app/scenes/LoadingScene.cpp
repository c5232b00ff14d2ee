#include "app/scenes/Scenes.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"

namespace app {

namespace {

// Brings the services up and then opens the game scene.
class LoadingSceneController final : public engine::Component {
protected:
    void Start() override { engine::SceneManager::LoadScene(kGameSceneIndex); }
};

}  // namespace

void BuildLoadingScene() {
    engine::GameObject::Create("AppLoader")->AddComponent<LoadingSceneController>();
}

}  // namespace app
