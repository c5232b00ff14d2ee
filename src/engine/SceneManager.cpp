/*
 * Loading has two steps: LoadScene only records a registered index, and ProcessPendingLoad later
 * clears the world, runs the builder and raises the event. A second request made before then
 * replaces the first.
 */
#include "engine/SceneManager.h"

#include <exception>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

void SceneManager::Register(int buildIndex, Builder builder) {
    Engine::Current().scenes().builders_[buildIndex] = std::move(builder);
}

void SceneManager::LoadScene(int buildIndex) {
    SceneManager& self = Engine::Current().scenes();
    if (!self.builders_.count(buildIndex)) {
        Log::Error("LoadScene: no scene is registered under build index " + std::to_string(buildIndex));
        return;
    }
    self.pending_ = buildIndex;
}

int SceneManager::activeSceneIndex() { return Engine::Current().scenes().active_; }

bool SceneManager::loading() { return Engine::Current().scenes().pending_ >= 0; }

Event<void(int)>& SceneManager::sceneLoaded() { return Engine::Current().scenes().loaded_; }

void SceneManager::ProcessPendingLoad() {
    if (pending_ < 0) return;
    int index = pending_;
    // Cleared before the builder runs, so a LoadScene called from a builder or a listener stays
    // pending for the next call.
    pending_ = -1;
    World& world = World::Current();
    world.DestroyAll(true);
    world.BeginWakeDeferral();
    try {
        builders_.at(index)();
    } catch (const std::exception& e) {
        Log::Exception("building scene " + std::to_string(index) + " threw: " + e.what());
    } catch (...) {
        Log::Exception("building scene " + std::to_string(index) + " threw a non-standard exception");
    }
    // Reached even when the builder threw, so the deferral begun above is still ended and
    // listeners still hear of the index.
    active_ = index;
    world.EndWakeDeferral();
    loaded_.Invoke(index);
}

}  // namespace engine
