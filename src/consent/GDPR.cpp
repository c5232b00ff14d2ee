#include "consent/GDPR.h"

namespace Zentro {

GDPR::State GDPR::state() { return currentState.load(); }

void GDPR::SetState(State newState) {
    State previous = currentState.exchange(newState);
    if (previous != newState) onConsentStateChanged.Invoke(newState);
}

const char* ToString(GDPR::State state) {
    switch (state) {
        case GDPR::State::Unknown: return "Unknown";
        case GDPR::State::None: return "None";
        case GDPR::State::Accepted: return "Accepted";
        case GDPR::State::Declined: return "Declined";
    }
    return "Unknown";
}

}  // namespace Zentro
