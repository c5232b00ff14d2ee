#pragma once

#include <functional>
#include <map>

#include "engine/Event.h"

namespace engine {

// Scenes are built by functions registered under a build index (0 the loading scene,
// 1 the game scene). A load completes at the end of the frame it was asked in.
class SceneManager {
public:
    using Builder = std::function<void()>;

    // The static functions act on the running engine's scenes.
    static void Register(int buildIndex, Builder builder);
    static void LoadScene(int buildIndex);
    static int activeSceneIndex();
    static bool loading();
    // Raised with the build index after a scene was built and its objects woke.
    static Event<void(int)>& sceneLoaded();

private:
    friend class Engine;

    // Destroys the old scene's objects except the survivors, builds the new one.
    void ProcessPendingLoad();

    std::map<int, Builder> builders_;
    int active_ = -1;
    int pending_ = -1;
    Event<void(int)> loaded_;
};

}  // namespace engine
