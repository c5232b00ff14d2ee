/*
 * Connects the engine's component hooks to the hub's static lists and queue. Awake claims the
 * instance slot if it is free, and each later hook first checks IsHub, so a copy that lost the
 * claim stays silent. The alive flag follows the hub from Awake to OnDestroy and tells
 * CallOnMainThread whether to request an Init.
 */
#include "frame/EngineEventsHelperBehaviour.h"

namespace Zentro {

void EngineEventsHelper::EngineEventsHelperBehaviour::Awake() {
    // Awake runs inside AddComponent, before Init can record the new component.
    if (!EngineEventsHelper::instance()) EngineEventsHelper::instanceSlot() = this;
    if (!IsHub()) return;
    // Set before the listeners run, so work they queue does not request another Init.
    hubAlive = true;
    Raise(onAwake, "onAwake");
}

void EngineEventsHelper::EngineEventsHelperBehaviour::OnDestroy() {
    // A stray copy going away must not mark the real hub as gone.
    if (IsHub()) hubAlive = false;
}

void EngineEventsHelper::EngineEventsHelperBehaviour::Start() {
    if (IsHub()) Raise(onStart, "onStart");
}

void EngineEventsHelper::EngineEventsHelperBehaviour::Update() {
    if (!IsHub()) return;
    // Listeners go before the drain, so work they queue still runs in this update.
    Raise(onUpdate, "onUpdate");
    DrainMainThreadQueue();
}

void EngineEventsHelper::EngineEventsHelperBehaviour::LateUpdate() {
    // A second drain catches work queued by other components' updates of this frame.
    if (IsHub()) DrainMainThreadQueue();
}

void EngineEventsHelper::EngineEventsHelperBehaviour::OnApplicationPause(bool paused) {
    if (!IsHub()) return;
    if (paused) {
        Raise(onApplicationPaused, "onApplicationPaused");
    } else {
        Raise(onApplicationUnpaused, "onApplicationUnpaused");
    }
}

void EngineEventsHelper::EngineEventsHelperBehaviour::OnApplicationFocus(bool focused) {
    if (!IsHub()) return;
    if (focused) {
        Raise(onApplicationFocused, "onApplicationFocused");
    } else {
        Raise(onApplicationUnfocused, "onApplicationUnfocused");
    }
}

void EngineEventsHelper::EngineEventsHelperBehaviour::OnApplicationQuit() {
    if (!IsHub()) return;
    Raise(onApplicationQuit, "onApplicationQuit");
    onApplicationQuit.Clear();
}

}  // namespace Zentro
