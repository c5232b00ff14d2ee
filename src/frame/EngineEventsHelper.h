#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/RoutineRunner.h"
#include "frame/Action.h"
#include "frame/EventList.h"

namespace Zentro {

// The engine-event hub: one scene object that lives for the whole run and forwards
// the engine's life-cycle moments to static listener lists, runs routines for code
// that has no scene object of its own, and runs work queued from other threads on
// the main thread.
//
// Everything here belongs to the main thread except CallOnMainThread, which any
// thread may call.
class EngineEventsHelper {
public:
    template <class T>
    using EventList = Zentro::EventList<T>;
    class EngineEventsHelperBehaviour;

    static constexpr const char* VERSION = "1.2.0";
    static constexpr const char* NOT_CREATED = "not created";
    // A scene may provide the hub's object itself by tagging it so.
    static constexpr const char* HUB_TAG = "EngineEventsHelper";
    static constexpr const char* HUB_OBJECT_NAME = "EngineEventsHelperBehaviour";

    EngineEventsHelper() = delete;

    // Listeners run in list order; the list puts later additions first.
    static inline constinit EventList<Action<>> onAwake;
    static inline constinit EventList<Action<>> onStart;
    static inline constinit EventList<Action<>> onUpdate;
    static inline constinit EventList<Action<>> onApplicationPaused;
    static inline constinit EventList<Action<>> onApplicationUnpaused;
    static inline constinit EventList<Action<>> onApplicationFocused;
    static inline constinit EventList<Action<>> onApplicationUnfocused;
    // Run once, when the app quits; the list is emptied afterwards.
    static inline constinit EventList<Action<>> onApplicationQuit;

    // Creates the hub in the running engine unless it exists. Does nothing while no
    // engine runs.
    static void Init();
    // The hub's component, or nullptr while there is none.
    static EngineEventsHelperBehaviour* instance();
    // VERSION while the hub exists, NOT_CREATED otherwise.
    static std::string version();

    // Appends `action` to the queue the hub drains on the main thread during every
    // frame's updates and again after them. Callable from any thread; while there is
    // no hub, the engine's next frame creates it, so the action runs by that frame's end.
    static void CallOnMainThread(std::function<void()> action);

    // Starts a routine on the hub's object (creating the hub first if needed); the
    // handle is none when there is no hub.
    static engine::RoutineHandle StartRoutine(engine::Routine enumerator);
    static void StopRoutine(engine::RoutineHandle& routine);

    // Clears onAwake, onStart, onUpdate, onApplicationPaused and onApplicationQuit and
    // empties the queue. The unpaused, focused and unfocused lists stay.
    static void ResetAll();

private:
    // Re-entrant: the hub's Awake runs inside Init while the lock is held, and its
    // listeners may queue work.
    static std::recursive_mutex& lockObj();
    static std::deque<std::function<void()>>& mainThreadExecutionQueue();
    static engine::Handle<EngineEventsHelperBehaviour>& instanceSlot();
    // What other threads may know of the hub; the handle itself is the main thread's.
    static inline constinit std::atomic<bool> hubAlive{false};

    static void Raise(const EventList<Action<>>& listeners, std::string_view moment);
    static void DrainMainThreadQueue();
};

}  // namespace Zentro
