/*
 * Runs the game frame by frame. Tick sends each frame through platform events, deferred actions,
 * starts, fixed steps, updates, systems and end-of-frame clean-up in a fixed order. World,
 * RoutineRunner and the added EngineSystems do the work of each phase, and exceptions from systems
 * and deferred actions are logged so that the frame goes on. A file-level pointer makes the
 * running engine reachable from anywhere, from construction until the end of destruction.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/Assert.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/TimeDriver.h"

namespace engine {
namespace {

Engine* current = nullptr;

}  // namespace

Engine::Engine(std::unique_ptr<Platform> platform)
    : platform_(platform ? std::move(platform) : std::make_unique<NullPlatform>()),
      world_(std::make_unique<World>(routines_)) {
    ENGINE_ASSERT(current == nullptr, "only one Engine may run at a time; destroy the previous one first");
    // Set before the resets and cleared last in the destructor, so code that runs while the world
    // is torn down can still call Current().
    current = this;
    // Time and Input are reached through static calls, so a new engine resets them instead of
    // inheriting the state left by an earlier one.
    Time::Driver::Reset();
    Input::Reset();
}

Engine::~Engine() {
    Shutdown();
    world_.reset();
    routines_.StopAll();
    current = nullptr;
}

Engine& Engine::Current() {
    ENGINE_ASSERT(current != nullptr, "no Engine is running; create one (or use TestWorld) first");
    return *current;
}

Engine* Engine::CurrentOrNull() { return current; }

void Engine::AddSystem(EngineSystem& system) {
    // Adding a system twice keeps one entry, so its hooks run once per pass.
    if (std::find(systems_.begin(), systems_.end(), &system) == systems_.end()) systems_.push_back(&system);
}

void Engine::RemoveSystem(EngineSystem& system) { std::erase(systems_, &system); }

template <class F>
void Engine::ForEachSystem(F&& call) {
    // A copy: a system may add or remove systems from its hook. The scratch buffer
    // keeps the frame free of allocations.
    systemsScratch_.assign(systems_.begin(), systems_.end());
    for (EngineSystem* system : systemsScratch_) {
        // The pointer is only compared here, not followed, so a system removed and destroyed by an
        // earlier hook is skipped. One added during the pass is not in the copy and waits for the
        // next pass.
        if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) continue;
        try {
            call(*system);
        } catch (const std::exception& e) {
            Log::Exception(std::string("engine system threw: ") + e.what());
        } catch (...) {
            Log::Exception("engine system threw a non-standard exception");
        }
    }
}

void Engine::RunNextFrame(std::function<void()> action) {
    // An empty function is dropped here, as calling it later would throw.
    if (action) nextFrame_.push_back(std::move(action));
}

bool Engine::Tick(double realDeltaSeconds) {
    if (quitting_) return false;
    ENGINE_ASSERT(!inFrame_, "Tick called from inside a frame");
    inFrame_ = true;
    // Time advances first, so everything below sees this frame's delta.
    Time::Driver::BeginFrame(realDeltaSeconds);
    Input::BeginFrame();
    platform_->PumpEvents(*this);
    MainThreadQueue::Instance().RunPending();
    RunDeferredActions();
    world_->RunStarts();
    RunFixedSteps();
    world_->RunUpdate();
    routines_.ResumeFrame();
    ForEachSystem([](EngineSystem& s) { s.OnTweens(Time::deltaTime(), Time::unscaledDeltaTime()); });
    world_->RunLateUpdate();
    ForEachSystem([](EngineSystem& s) { s.OnRender(); });
    EndFrame();
    inFrame_ = false;
    // Quit() only sets a flag, so the frame in which it is called runs to its end; then Shutdown
    // sets quitting_ and this same Tick returns false.
    if (quitRequested_) Shutdown();
    return !quitting_;
}

void Engine::RunDeferredActions() {
    if (nextFrame_.empty()) return;
    std::vector<std::function<void()>> deferred;
    // Swapping empties nextFrame_ before the calls: an action that calls RunNextFrame queues for
    // the following frame and cannot disturb this loop.
    deferred.swap(nextFrame_);
    for (auto& action : deferred) {
        try {
            action();
        } catch (const std::exception& e) {
            Log::Exception(std::string("deferred action threw: ") + e.what());
        } catch (...) {
            Log::Exception("deferred action threw a non-standard exception");
        }
    }
}

void Engine::RunFixedSteps() {
    // Runs once per frame whatever the step count: with 3 steps due, BeforeFixedSteps runs once
    // and OnFixedStep three times; with 0, only BeforeFixedSteps runs.
    ForEachSystem([](EngineSystem& s) { s.BeforeFixedSteps(); });
    int steps = Time::Driver::TakeFixedSteps();
    for (int i = 0; i < steps; ++i) {
        Time::Driver::BeginFixedStep();
        world_->RunFixedUpdate();
        ForEachSystem([](EngineSystem& s) { s.OnFixedStep(); });
        routines_.ResumeFixedStep();
        Time::Driver::EndFixedStep();
    }
}

void Engine::EndFrame() {
    routines_.ResumeEndOfFrame();
    ForEachSystem([](EngineSystem& s) { s.OnEndOfFrame(); });
    // Comes after the routines and system hooks above, so they run before objects marked in this
    // frame are destroyed, and before a pending scene load is processed.
    world_->FlushDestroyed();
    scenes_.ProcessPendingLoad();
    world_->Collect();
}

void Engine::NotifyPause(bool paused) {
    world_->Broadcast("OnApplicationPause", [paused](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::NotifyFocus(bool focused) {
    world_->Broadcast("OnApplicationFocus", [focused](Component& c) { c.OnApplicationFocus(focused); });
}

void Engine::Shutdown() {
    if (quitting_) return;
    // Set before the broadcast, so a Shutdown call from an OnApplicationQuit hook returns at once
    // and the hooks are sent only once.
    quitting_ = true;
    quitRequested_ = true;
    world_->Broadcast("OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });
    world_->DestroyAll(false);
    world_->Collect();
    routines_.StopAll();
}

}  // namespace engine
