#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "engine/Platform.h"

namespace engine {

// A platform whose events are queued by code (tests, the built-in player) and
// delivered at the next frame's event phase, exactly where a window's would be.
class ScriptedPlatform final : public Platform {
public:
    using EventAction = std::function<void(Engine&)>;

    void Queue(EventAction action);
    void PumpEvents(Engine& engine) override;
    size_t pendingCount() const;

private:
    mutable std::mutex mutex_;
    std::vector<EventAction> pending_;
};

}  // namespace engine
