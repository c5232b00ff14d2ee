#include "app/ServiceStartup.h"
#include "app/scenes/Scenes.h"
#include "config/FlexValues.h"
#include "config/FlexValuesKeys.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/RoutineRunner.h"
#include "engine/SceneManager.h"
#include "ui/GameSceneManager.h"
#include "engine/Time.h"

namespace app {

namespace {

// Brings the services up, waits a moment for the remote values, then opens the game scene.
class LoadingSceneController final : public engine::Component {
protected:
    void Start() override {
        ServiceStartup::StartLocalServices(TURNSTACK_ASSETS_DIR);
        ServiceStartup::StartRemoteValues();
        StartRoutine(WaitAndLoad());
    }

private:
    engine::Routine WaitAndLoad() {
        const double start = engine::Time::realtimeSinceStartup();
        const double wait = ServiceStartup::RemoteWaitSeconds();
        co_await engine::WaitUntil{[start, wait] {
            return ServiceStartup::remoteValuesLoaded() || engine::Time::realtimeSinceStartup() - start >= wait;
        }};
        engine::Log::Record(std::string(ServiceStartup::remoteValuesLoaded() ? "remote values activated"
                                                                              : "remote values not ready, using defaults") +
                            ": game_mode=" + std::to_string(Zentro::FlexValues::GetLong(Zentro::FlexValuesKeys::GAME_MODE, 0)));
        GameSceneManager::LoadGame();
    }
};

}  // namespace

void BuildLoadingScene() {
    engine::GameObject::Create("AppLoader")->AddComponent<LoadingSceneController>();
}

}  // namespace app
