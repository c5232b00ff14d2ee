#pragma once

#include <memory>
#include <string>

#include "engine/Routine.h"

#include "consent/ConsentInitializer.h"

namespace Zentro {
class IConsentPopup;
}  // namespace Zentro

namespace app {

// The loading scene's service start in its fixed order: the consent routine (with the
// mediation SDK's start), the analytics systems, a wait for the analytics SDK, then the
// rewarded source. Once per run.
class InitializationManager {
public:
    static constexpr double ANALYTICS_WAIT_SECONDS = 5.0;
    static constexpr const char* ERROR_ANALYTICS_NOT_READY = "Firebase not ready";

    InitializationManager() = delete;

    static inline std::unique_ptr<Zentro::ConsentInitializer> consentInitializer;
    static inline bool startedAnalytics = false;

    // The rewarded video's ad unit (a deployment setting).
    static std::string AD_UNIT_ID_REV();

    static engine::Routine Init(Zentro::IConsentPopup* consentPopup);
    // Connects the analytics systems that exist, once per run.
    static void InitAnalytics();
    // The rewarded source over the mediation SDK, first in the facade's registry.
    static void RegisterRewardedSource();

    // As a process that has started nothing (tests).
    static void ResetAll();
};

}  // namespace app
