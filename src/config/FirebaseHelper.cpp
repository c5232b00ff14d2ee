/*
 * Starts Firebase at first use and hands its app to listeners. Reading the app, asking whether it
 * is ready, reaching for onReady or logging through CrashlyticsLog each lead to EnsureStarted,
 * which requests a dependency check. The answer arrives in OnDependenciesChecked, which stores the
 * app, raises onReady, and then sets up messaging and the quit handler. A failed check is logged
 * and not tried again before ResetAll, because the started flag stays set.
 */
#include "config/FirebaseHelper.h"

#include <mutex>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "frame/EngineEventsHelper.h"
#include "sdk/CrashReport.h"
#include "sdk/Messaging.h"

namespace Zentro {

namespace {

struct FirebaseHelperState {
    std::recursive_mutex mutex;
    bool started = false;
    // Counts resets, so a check answered after one is ignored.
    int generation = 0;
    FirebaseHelper::App app;
    engine::AtomicEvent<void(FirebaseHelper::App)> onReady;
    std::vector<int> messagingListeners;
};

FirebaseHelperState& State() {
    static FirebaseHelperState state;
    return state;
}

}  // namespace

void FirebaseHelper::EnsureStarted() {
    int generation;
    {
        std::lock_guard lock(State().mutex);
        if (State().started) return;
        State().started = true;
        // Copied under the same lock that sets the flag, so the number belongs to this very start.
        // The lock is released before the check is requested.
        generation = State().generation;
    }
    try {
        sdk::App::CheckAndFixDependenciesAsync(
            [generation](sdk::DependencyStatus status) { OnDependenciesChecked(generation, status); });
    } catch (const std::exception& error) {
        engine::Log::Exception(std::string("FirebaseHelper: the dependency check could not start: ") + error.what());
    }
}

void FirebaseHelper::OnDependenciesChecked(int generation, sdk::DependencyStatus status) {
    {
        std::lock_guard lock(State().mutex);
        // A check begun in generation 0 and answered after a reset finds 1 here and is dropped, so
        // it can't bring back an app the reset has cleared.
        if (generation != State().generation) return;
    }
    if (status != sdk::DependencyStatus::Available) {
        engine::Log::Exception(std::string("Could not resolve all Firebase dependencies: ") +
                               sdk::DependencyStatusName(status));
        return;
    }
    App app = sdk::App::DefaultInstance();
    if (!app) {
        engine::Log::Exception("Could not resolve all Firebase dependencies: the default app is missing");
        return;
    }
    {
        std::lock_guard lock(State().mutex);
        // Stored before the event is raised, so a listener that calls firebaseApp or isReady
        // already gets the app.
        State().app = app;
    }
    State().onReady.Invoke(app);
    RegisterMessaging();
    EngineEventsHelper::onApplicationQuit.Add(Action<>(&FirebaseHelper::OnApplicationQuit));
}

void FirebaseHelper::RegisterMessaging() {
    std::lock_guard lock(State().mutex);
    // The returned ids are kept because ResetAll needs them to take these listeners off again.
    State().messagingListeners.push_back(sdk::Messaging::AddTokenReceivedListener(
        [](const std::string&) { engine::Log::Record("Firebase messaging: a registration token was received"); }));
    State().messagingListeners.push_back(sdk::Messaging::AddMessageReceivedListener(
        [](const sdk::MessagingMessage& message) {
            engine::Log::Record("Received a new message from: " + message.from);
        }));
}

void FirebaseHelper::OnApplicationQuit() {
    App app;
    {
        std::lock_guard lock(State().mutex);
        // Moving the app out under the lock means a second quit finds none and does not dispose
        // again. From here on isReady answers false, since the started flag prevents a new check.
        app.swap(State().app);
    }
    if (app) sdk::App::DisposeDefault();
}

FirebaseHelper::App FirebaseHelper::firebaseApp() {
    EnsureStarted();
    std::lock_guard lock(State().mutex);
    // The caller gets a shared pointer of its own, so the object outlives a reset or quit for as
    // long as that copy is held.
    return State().app;
}

bool FirebaseHelper::isReady() { return firebaseApp() != nullptr; }

engine::AtomicEvent<void(FirebaseHelper::App)>& FirebaseHelper::onReady() {
    EnsureStarted();
    return State().onReady;
}

void FirebaseHelper::CrashlyticsLog(std::string_view message) {
    // This may be the first use, in which case it starts the service, and the message usually
    // reaches only the engine's log.
    if (isReady()) sdk::CrashReport::Log(message);
    engine::Log::Error(message);
}

void FirebaseHelper::UnsubscribeAll() { State().onReady.Clear(); }

void FirebaseHelper::RemoveReadyListener(const engine::Delegate<void(App)>& listener) {
    // Uses the state directly because the onReady accessor would start the service.
    State().onReady.Remove(listener);
}

void FirebaseHelper::ResetAll() {
    std::vector<int> listeners;
    {
        std::lock_guard lock(State().mutex);
        State().started = false;
        ++State().generation;
        State().app.reset();
        // The ids are taken out under the lock, and the listeners are then removed with the lock
        // released.
        listeners.swap(State().messagingListeners);
    }
    for (int id : listeners) sdk::Messaging::RemoveListener(id);
    State().onReady.Clear();
    // Takes off the handler by building an equal delegate from the same function, so the next
    // start does not register it twice.
    EngineEventsHelper::onApplicationQuit.Remove(Action<>(&FirebaseHelper::OnApplicationQuit));
}

}  // namespace Zentro
