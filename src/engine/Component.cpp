/*
 * Gives components their link to the rest of the engine: identity questions go to the owning
 * GameObject, enabling and frame passes to the current World, and routines to the current
 * RoutineRunner. The default per-frame hooks take the component out of the pass that called them.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RoutineRunner.h"
#include "engine/World.h"

namespace engine {

const std::string& Component::name() const { return gameObject_->name(); }

bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

void Component::SetEnabled(bool enabled) {
    if (World* world = World::CurrentOrNull()) {
        world->SetEnabled(*this, enabled);
    } else {
        // With no world there are no lists to keep in step, so only the flag changes.
        enabled_ = enabled;
    }
}

void Component::FixedUpdate() {
    if (World* world = World::CurrentOrNull()) world->LeavePass(*this, World::Pass::Fixed);
}

void Component::Update() {
    if (World* world = World::CurrentOrNull()) world->LeavePass(*this, World::Pass::Update);
}

void Component::LateUpdate() {
    if (World* world = World::CurrentOrNull()) world->LeavePass(*this, World::Pass::Late);
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) {
    // The enabled flag is not tested here: a disabled component on an active object may still
    // start routines. A refusal returns an empty handle.
    if (!alive() || destroyRequested_ || !gameObject_->activeInHierarchy()) {
        Log::Error("routine not started: '" + name() + "' is inactive or being destroyed");
        return {};
    }
    return RoutineRunner::Current().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle& handle) { handle.Stop(); }

void Component::StopAllRoutines() { RoutineRunner::Current().StopOwnedBy(this); }

}  // namespace engine
