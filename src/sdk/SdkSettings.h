#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sdk {

// Where the outside-service stand-ins keep their files, where remote values come
// from, and the deployment settings of the ad-mediation service. The runner fills it
// from the command line; LocalDefaults() works with none.
struct SdkSettings {
    static constexpr const char* DEPLOYMENT_FILE_NAME = "sdk-settings.json";

    std::filesystem::path dataFolder;   // events.jsonl, crash.log
    std::filesystem::path cacheFolder;  // the services' own cached state
    std::string remoteConfigPath;       // a JSON object of key -> value; empty for none
    std::string serverRoot;             // GET <serverRoot>/remoteConfig; empty for none

    // The ad-mediation service's deployment: its key, the rewarded ad unit (sixteen
    // lower-case hexadecimal digits), the consent popup's two pages and the eCPM in
    // USD around which paid impressions are drawn.
    std::string mediationSdkKey = "turnstack-local-mediation-key";
    std::string rewardedAdUnitId = "5e1f0c2ab7d94a3c";
    std::string termsOfServiceUrl = "https://turnstack.local/terms";
    std::string privacyPolicyUrl = "https://turnstack.local/privacy";
    double ecpm = 12.0;

    // The device's data and cache folders, no remote source.
    static SdkSettings LocalDefaults();
    // `dataFolder` with cache/ inside it, the layout of the runner's --data-dir.
    static SdkSettings InFolder(const std::filesystem::path& dataFolder);

    // Overrides the deployment settings from a JSON object {"mediationSdkKey",
    // "rewardedAdUnitId", "termsOfServiceUrl", "privacyPolicyUrl", "ecpm"}. A missing
    // file changes nothing; a value of the wrong kind or form is logged and the
    // current one kept. Returns false when the file exists but is not such an object.
    bool ApplyDeploymentFile(const std::filesystem::path& file);

    static bool IsAdUnitId(std::string_view text);
};

// The settings every stand-in reads (a copy: any thread may ask). Until Configure()
// runs they are LocalDefaults().
SdkSettings Settings();
// Replaces the settings and points the shared event log at the new data folder.
void Configure(SdkSettings settings);

}  // namespace sdk
