#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/Event.h"

namespace Zentro {

class IConsentPlatform;

// The player's consent to data processing: the consent platforms, the current state
// and its change event. The current platform is the first active one of the list;
// the state is its state. Before Init (tools, tests, a run without the consent flow)
// the state is the one last set through SetState, Unknown at first.
// Any thread may read the state and subscribe; the rest belongs to the main thread.
class GDPR {
public:
    enum class State { Unknown = -1, None = 0, Accepted = 1, Declined = 2 };
    using Platform = std::shared_ptr<IConsentPlatform>;
    using Callback = std::function<void()>;
    class ButtonConsent;

    static constexpr const char* NO_PLATFORM_ERROR = "Default CMP not implemented!";
    static constexpr const char* EVENT_CONSENT_ACCEPT = "ConsentAccept";
    static constexpr const char* PARAM_CMP = "cmp";
    static constexpr double CONSENT_EVENT_DELAY = 1.0;

    GDPR() = delete;

    // Raised with the new state after every change, on the thread that made it.
    static inline engine::AtomicEvent<void(State)> onConsentStateChanged;

    static void Init(std::vector<Platform> platforms);
    static bool isInit();
    static bool popupRequested();
    static std::vector<Platform> consentPlatforms();
    // Throws std::logic_error NO_PLATFORM_ERROR when no platform is active.
    static Platform consentPlatform();
    static State state();
    static bool applicable();

    // Shows the current platform's dialog once per run while the state is None (with a
    // second attempt on the then current platform when it fails); otherwise, and after
    // either attempt, `completed` runs.
    static void Check(Callback completed);
    // On the main thread: the current platform's dialog, silent, `completed` either way.
    static void ShowDialog(Callback completed);
    // Keeps only `platform`, accepts on it, raises the change, and unless `silent`
    // sends "ConsentAccept" {"cmp": name} one second of real time later.
    static void ForcedAccept(bool silent, const Platform& platform);
    static void UnsubscribeAll();

    // The state of a run without platforms; raises onConsentStateChanged on a change.
    static void SetState(State newState);
    // As a new process: no platforms, nothing requested, the state Unknown (tests).
    static void ResetAll();

private:
    static void RaiseIfChanged(State newState);

    static inline std::mutex mutex_;
    static inline std::vector<Platform> platforms_;
    static inline bool isInit_ = false;
    static inline bool popupRequested_ = false;
    static inline constinit std::atomic<State> currentState{State::Unknown};
};

const char* ToString(GDPR::State state);

}  // namespace Zentro
