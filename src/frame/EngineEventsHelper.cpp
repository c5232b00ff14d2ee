/*
 * Finds or creates the single hub component and holds the state it works on: the instance handle,
 * the work queue and its lock. Init records the hub; from then on the component's hooks call Raise
 * for the listener lists and DrainMainThreadQueue for queued work. Both run foreign code through
 * RunLogged, so one failing callback is logged and the rest still run.
 */
#include "frame/EngineEventsHelper.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/World.h"
#include "frame/EngineEventsHelperBehaviour.h"

namespace Zentro {
namespace {

// Depth-first search that returns the first match, parents before children. An inactive object
// ends the search of its whole subtree.
engine::GameObject* FindActiveWithTag(engine::GameObject& object, std::string_view tag) {
    if (!object.activeInHierarchy()) return nullptr;
    if (object.CompareTag(tag)) return &object;
    engine::Transform* transform = object.transform();
    for (int i = 0; i < transform->childCount(); ++i) {
        if (auto* found = FindActiveWithTag(*transform->GetChild(i)->gameObject(), tag)) return found;
    }
    return nullptr;
}

// A tagged active object in the scene wins; a new object is made only when no root's subtree holds
// one.
engine::GameObject* FindHubObject(engine::World& world) {
    for (engine::GameObject* root : world.RootObjects()) {
        if (auto* found = FindActiveWithTag(*root, EngineEventsHelper::HUB_TAG)) return found;
    }
    return engine::GameObject::Create(EngineEventsHelper::HUB_OBJECT_NAME);
}

template <class F>
void RunLogged(F&& call, std::string_view what) {
    try {
        call();
    } catch (const std::exception& e) {
        engine::Log::Exception("EngineEventsHelper: " + std::string(what) + " threw: " + e.what());
    } catch (...) {
        engine::Log::Exception("EngineEventsHelper: " + std::string(what) + " threw a non-standard exception");
    }
}

}  // namespace

std::recursive_mutex& EngineEventsHelper::lockObj() {
    static std::recursive_mutex lock;
    return lock;
}

std::deque<std::function<void()>>& EngineEventsHelper::mainThreadExecutionQueue() {
    static std::deque<std::function<void()>> queue;
    return queue;
}

engine::Handle<EngineEventsHelper::EngineEventsHelperBehaviour>& EngineEventsHelper::instanceSlot() {
    static engine::Handle<EngineEventsHelperBehaviour> hub;
    return hub;
}

void EngineEventsHelper::Init() {
    std::lock_guard lock(lockObj());
    // Makes repeated calls harmless: several queued Init calls create one hub, and the later ones
    // return here.
    if (instance()) return;
    engine::World* world = engine::World::CurrentOrNull();
    if (world == nullptr) return;
    engine::GameObject* object = FindHubObject(*world);
    engine::DontDestroyOnLoad(object);
    // An object supplied by the scene may already carry the component, and adding another would
    // make a second copy.
    auto* hub = object->GetComponent<EngineEventsHelperBehaviour>();
    if (hub == nullptr) hub = object->AddComponent<EngineEventsHelperBehaviour>();
    // A component just added has already stored itself in Awake; for one found on the object this
    // may be the first record.
    instanceSlot() = hub;
}

EngineEventsHelper::EngineEventsHelperBehaviour* EngineEventsHelper::instance() { return instanceSlot().get(); }

std::string EngineEventsHelper::version() { return instance() ? VERSION : NOT_CREATED; }

// The action is queued before Init is requested, so it is already waiting when the new hub first
// drains. An empty function is dropped here because calling it later would throw.
void EngineEventsHelper::CallOnMainThread(std::function<void()> action) {
    if (!action) return;
    {
        std::lock_guard lock(lockObj());
        mainThreadExecutionQueue().push_back(std::move(action));
    }
    // The first use may come from a worker thread, where no scene object may be made.
    if (!hubAlive.load()) engine::MainThreadQueue::Instance().Enqueue([] { Init(); });
}

engine::RoutineHandle EngineEventsHelper::StartRoutine(engine::Routine enumerator) {
    Init();
    EngineEventsHelperBehaviour* hub = instance();
    if (hub == nullptr) return {};
    // The routine is moved only once a hub is certain; without one it is discarded along with the
    // parameter.
    return hub->StartRoutine(std::move(enumerator));
}

void EngineEventsHelper::StopRoutine(engine::RoutineHandle& routine) {
    // Does not create a hub: without one the handle is left as it is.
    if (EngineEventsHelperBehaviour* hub = instance()) hub->StopRoutine(routine);
}

void EngineEventsHelper::ResetAll() {
    onAwake.Clear();
    onStart.Clear();
    onUpdate.Clear();
    onApplicationPaused.Clear();
    onApplicationQuit.Clear();
    // Only the queue is shared with other threads, so the lists above are cleared without the
    // lock.
    std::lock_guard lock(lockObj());
    mainThreadExecutionQueue().clear();
}

void EngineEventsHelper::Raise(const EventList<Action<>>& listeners, std::string_view moment) {
    // Over a copy: listeners may add or remove listeners while they run.
    for (const Action<>& listener : listeners.ToArray()) {
        if (!listener) continue;
        RunLogged(listener, std::string("an ") + std::string(moment) + " listener");
    }
}

// Runs actions first in, first out until the queue is empty. With A and B queued and A adding C,
// the order is A, B, C.
void EngineEventsHelper::DrainMainThreadQueue() {
    // The lock covers taking an action out, never running it: an action may queue
    // more work, which runs in this same drain.
    for (;;) {
        std::function<void()> action;
        {
            std::lock_guard lock(lockObj());
            auto& queue = mainThreadExecutionQueue();
            if (queue.empty()) return;
            // Moved into a local so that the action outlives its queue slot and can run after the
            // lock is released.
            action = std::move(queue.front());
            queue.pop_front();
        }
        RunLogged(action, "a main-thread action");
    }
}

}  // namespace Zentro
