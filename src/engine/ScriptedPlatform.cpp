/*
 * Collects actions under a mutex and runs them in queue order on the pumping thread.
 */
#include "engine/ScriptedPlatform.h"

namespace engine {

void ScriptedPlatform::Queue(EventAction action) {
    if (!action) return;
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(action));
}

void ScriptedPlatform::PumpEvents(Engine& engine) {
    std::vector<EventAction> events;
    {
        std::lock_guard lock(mutex_);
        // Taken out so actions run unlocked; one that queues another leaves it for the next pump.
        events.swap(pending_);
    }
    for (auto& event : events) event(engine);
}

size_t ScriptedPlatform::pendingCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

}  // namespace engine
