#pragma once

#include <functional>
#include <memory>

#include "engine/Routine.h"

namespace Zentro {

class ConsentPlatformApplovin;
class ConsentPlatformDefault;
class IConsentPopup;

// The start-up's consent routine: brings the mediation SDK's platform up, adds the
// game's own popup platform, asks for consent where needed and ends once the state
// is decided (not None) and the analytics SDK is ready or the internet is gone.
class ConsentInitializer {
public:
    static constexpr const char* KEY_DECLINE_TEST = "cmp_decline_test";
    static constexpr double SDK_WAIT_SECONDS = 30.0;
    static constexpr double AFTER_SDK_SECONDS = 1.0;
    // The analytics SDK that never comes up must not keep the player out for ever.
    static constexpr double ANALYTICS_WAIT_SECONDS = 10.0;

    // Handed over by the start-up before the routine's first frame.
    IConsentPopup* consentCanvas = nullptr;
    std::shared_ptr<ConsentPlatformDefault> consentPlatformDefault;
    std::shared_ptr<ConsentPlatformApplovin> consentPlatformApplovin;
    // Starts the mediation SDK (the ads adapter's set-up).
    std::function<void()> startMediationSdk;

    engine::Routine Initialize();
    bool finished() const { return finished_; }

private:
    engine::Routine WaitForAnalytics();

    bool checkComplete_ = false;
    bool finished_ = false;
};

}  // namespace Zentro
