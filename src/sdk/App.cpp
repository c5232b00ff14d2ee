/*
 * Decides whether the service can run by testing its data and cache folders, and owns the one
 * default app that depends on that result. The check runs on the caller's thread; the asynchronous
 * form only defers its callback to the main-thread queue. The default app is created lazily and
 * dropped under one mutex, while references already handed out keep a dropped app alive in its
 * disposed state.
 */
#include "sdk/App.h"

#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "sdk/EventLog.h"
#include "sdk/SdkSettings.h"

namespace sdk {

namespace {

bool FolderUsable(const std::filesystem::path& folder) {
    if (folder.empty()) return false;
    std::error_code error;
    // The error is not looked at, because the is_directory test that follows settles whether the
    // folder is there, be it new or old.
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error)) return false;
    const auto probe = folder / ".sdk-probe";
    {
        // The inner scope closes the probe before it is removed; Windows refuses to delete a file
        // that is still open this way.
        std::ofstream out(probe, std::ios::trunc);
        if (!(out << "ok")) return false;
    }
    std::filesystem::remove(probe, error);
    return true;
}

struct AppState {
    std::mutex mutex;
    std::shared_ptr<App> defaultApp;
};

AppState& State() {
    static AppState state;
    return state;
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the enum, for instance one cast from an integer.
    return "UnavailableOther";
}

DependencyStatus App::CheckDependencies() {
    const SdkSettings settings = Settings();
    if (!FolderUsable(settings.dataFolder) || !FolderUsable(settings.cacheFolder)) {
        return DependencyStatus::UnavailableOther;
    }
    return DependencyStatus::Available;
}

void App::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onChecked) {
    const DependencyStatus status = CheckDependencies();
    EventLog::Shared().Write("app", "CheckAndFixDependencies", {{"status", DependencyStatusName(status)}});
    // The callback is queued even when the result is already known, so it does not run inside this
    // call. An empty callback is accepted and skipped.
    engine::MainThreadQueue::Instance().Enqueue([onChecked = std::move(onChecked), status] {
        if (onChecked) onChecked(status);
    });
}

std::shared_ptr<App> App::DefaultInstance() {
    std::lock_guard lock(State().mutex);
    // A failed check stores nothing and returns null, so the next request checks the folders
    // again.
    if (!State().defaultApp && CheckDependencies() == DependencyStatus::Available) {
        State().defaultApp = std::make_shared<App>("[DEFAULT]");
    }
    return State().defaultApp;
}

void App::DisposeDefault() {
    std::shared_ptr<App> app;
    {
        // Only the swap happens under the lock; Dispose writes to the event log after it is
        // released. With no default app the swap yields null and nothing is logged.
        std::lock_guard lock(State().mutex);
        app.swap(State().defaultApp);
    }
    if (app) app->Dispose();
}

void App::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    EventLog::Shared().Write("app", "Dispose", {{"name", name_}});
}

}  // namespace sdk
