#pragma once

#include <filesystem>
#include <memory>

namespace Zentro {
class ValuesContainerDefault;
class ValuesContainerFirebase;
}

namespace app {

// Brings the game's services up in the start-up order: the event hub, the built-in
// values, the session counter and identifiers, the application values and the
// analytics getters; after consent the analytics systems, then the remote values.
// The containers live for the whole run.
class ServiceStartup {
public:
    // Everything up to the remote values; returns false when the built-in values
    // could not be read (the game still runs on the code defaults).
    static bool StartLocalServices(const std::filesystem::path& assetsFolder);
    // The mediation stand-in's deployment settings (from the data folder's settings
    // file), its behaviour from the command line and its consent form's reach.
    static void ConfigureMediation();
    // Connects the analytics systems that exist (after the consent routine).
    static void ConnectAnalytics();
    // Adds the remote container after the default one.
    static void StartRemoteValues();
    // The remote container has applied its first fetch of this run.
    static bool remoteValuesLoaded();
    // How long the loading scene waits for remote values before going on.
    static double RemoteWaitSeconds();
    // Writes every dirty stored value now (at quit, so a clean exit loses nothing).
    static void SaveNow();
    // Releases the containers while the services they listen to still exist (before
    // static destruction, whose order across files is unspecified).
    static void Shutdown();

private:
    static std::shared_ptr<Zentro::ValuesContainerDefault> defaults_;
    static std::shared_ptr<Zentro::ValuesContainerFirebase> remote_;
};

}  // namespace app
