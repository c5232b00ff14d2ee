#pragma once

#include <atomic>

#include "engine/Event.h"

namespace Zentro {

// The player's consent to data processing and its change event. Any thread may read
// the state, subscribe or set it.
//
// The consent platforms (the mediation SDK's form and the game's own popup) will own
// where the state comes from and how it is stored; until they are registered the
// state is held here and starts as Unknown.
class GDPR {
public:
    enum class State { Unknown = -1, None = 0, Accepted = 1, Declined = 2 };

    GDPR() = delete;

    // Raised with the new state after every change, on the thread that made it.
    static inline engine::AtomicEvent<void(State)> onConsentStateChanged;

    static State state();
    // Raises onConsentStateChanged only when the state really changes.
    static void SetState(State newState);

private:
    static inline constinit std::atomic<State> currentState{State::Unknown};
};

const char* ToString(GDPR::State state);

}  // namespace Zentro
