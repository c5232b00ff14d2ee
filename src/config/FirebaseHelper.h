#pragma once

#include <memory>
#include <string_view>

#include "engine/Event.h"
#include "sdk/App.h"

namespace Zentro {

// Brings up the analytics / remote-configuration / crash-report / messaging service
// and tells the rest of the game when it is ready. Starts at its first use.
class FirebaseHelper {
public:
    using App = std::shared_ptr<sdk::App>;

    FirebaseHelper() = delete;

    // The service's app once ready, else none.
    static App firebaseApp();
    static bool isReady();
    // Raised once, when the service is ready; a listener added later is not called.
    static engine::AtomicEvent<void(App)>& onReady();

    // Into the crash-report log when ready; always into the engine's error log.
    static void CrashlyticsLog(std::string_view message);
    static void UnsubscribeAll();
    // Takes a listener off onReady without counting as a first use (for owners going
    // away, so a shutdown never starts the service).
    static void RemoveReadyListener(const engine::Delegate<void(App)>& listener);

    // Back to a process that has not used the helper yet (tests).
    static void ResetAll();

private:
    static void EnsureStarted();
    static void OnDependenciesChecked(int generation, sdk::DependencyStatus status);
    static void RegisterMessaging();
    static void OnApplicationQuit();
};

}  // namespace Zentro
