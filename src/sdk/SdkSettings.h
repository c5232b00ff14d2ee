#pragma once

#include <filesystem>
#include <string>

namespace sdk {

// Where the outside-service stand-ins keep their files and where remote values come
// from. The runner fills it from the command line; LocalDefaults() works with none.
struct SdkSettings {
    std::filesystem::path dataFolder;   // events.jsonl, crash.log
    std::filesystem::path cacheFolder;  // the services' own cached state
    std::string remoteConfigPath;       // a JSON object of key -> value; empty for none
    std::string serverRoot;             // GET <serverRoot>/remoteConfig; empty for none

    // The device's data and cache folders, no remote source.
    static SdkSettings LocalDefaults();
    // `dataFolder` with cache/ inside it, the layout of the runner's --data-dir.
    static SdkSettings InFolder(const std::filesystem::path& dataFolder);
};

// The settings every stand-in reads (a copy: any thread may ask). Until Configure()
// runs they are LocalDefaults().
SdkSettings Settings();
// Replaces the settings and points the shared event log at the new data folder.
void Configure(SdkSettings settings);

}  // namespace sdk
