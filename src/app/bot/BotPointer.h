#pragma once

#include <deque>

#include "engine/math/Vector2.h"

namespace app::bot {

// The built-in player's finger: gestures become pointer presses and releases that
// reach engine::Input at the platform phase of later frames, one event per frame,
// exactly as a window's would.
class BotPointer {
public:
    void Tap(engine::Vector2 at);
    void Swipe(engine::Vector2 from, engine::Vector2 to);
    // Nothing left to deliver.
    bool idle() const { return steps_.empty(); }
    // Delivers the next event, if any; called once per frame at the platform phase.
    void Pump();
    void Clear() { steps_.clear(); }

private:
    enum class Kind { Down, Move, Up };
    struct Step {
        Kind kind;
        engine::Vector2 position;
    };
    std::deque<Step> steps_;
};

}  // namespace app::bot
