#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/EngineSystem.h"
#include "engine/Platform.h"
#include "engine/RoutineRunner.h"
#include "engine/SceneManager.h"
#include "engine/World.h"

namespace engine {

// The frame loop. One Engine runs at a time; the window or the headless runner (or a
// test's TestWorld) owns it and calls Tick with the time that passed.
//
// One frame: platform events and Input; the main-thread queue; pending instantiations
// and Start; fixed steps (FixedUpdate, systems, routines waiting for a step); Update and
// routines waiting for a frame or a time; tweens; LateUpdate; drawing; end of frame
// (routines waiting for it, systems, deferred destruction, scene loads, quitting).
class Engine {
public:
    explicit Engine(std::unique_ptr<Platform> platform = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    // Runs one frame; returns false once the engine has quit.
    bool Tick(double realDeltaSeconds);

    // Systems are not owned; remove one before destroying it.
    void AddSystem(EngineSystem& system);
    void RemoveSystem(EngineSystem& system);

    // Platform notifications: they reach every active component's hook at once.
    void NotifyPause(bool paused);
    void NotifyFocus(bool focused);
    // Asks the engine to stop at the end of this frame.
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    bool isQuitting() const { return quitting_; }
    // Sends OnApplicationQuit once and destroys every object (also done by the destructor).
    void Shutdown();

    // Runs the action at the start of the next frame, after the main-thread queue.
    void RunNextFrame(std::function<void()> action);

    World& world() { return *world_; }
    RoutineRunner& routines() { return routines_; }
    SceneManager& scenes() { return scenes_; }
    Platform& platform() { return *platform_; }
    bool inFrame() const { return inFrame_; }

private:
    void RunDeferredActions();
    void RunFixedSteps();
    void EndFrame();
    template <class F>
    void ForEachSystem(F&& call);

    std::unique_ptr<Platform> platform_;
    RoutineRunner routines_;
    std::unique_ptr<World> world_;
    SceneManager scenes_;
    std::vector<EngineSystem*> systems_;
    std::vector<EngineSystem*> systemsScratch_;
    std::vector<std::function<void()>> nextFrame_;
    bool quitRequested_ = false;
    bool quitting_ = false;
    bool inFrame_ = false;
};

}  // namespace engine
