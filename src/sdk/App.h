#pragma once

#include <functional>
#include <memory>
#include <string>

namespace sdk {

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableOther };

const char* DependencyStatusName(DependencyStatus status);

// The analytics / remote-configuration service's app object. The stand-in's platform
// dependencies are its data and cache folders: they must exist (created when
// missing) and accept a file.
class App {
public:
    // Runs the check now and hands the result to `onChecked` through the engine's
    // main-thread queue, as the real service continues on its own thread.
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onChecked);
    static DependencyStatus CheckDependencies();

    // The default app, made on first request after a successful check; none before.
    static std::shared_ptr<App> DefaultInstance();
    // Drops the default app (a later DefaultInstance makes a fresh one).
    static void DisposeDefault();

    const std::string& name() const { return name_; }
    bool disposed() const { return disposed_; }
    void Dispose();

    explicit App(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
    bool disposed_ = false;
};

}  // namespace sdk
