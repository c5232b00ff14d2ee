/*
 * Keeps one process-wide copy of the settings behind a mutex, and fills settings objects from the
 * device's folders, a given folder or a JSON file. ApplyDeploymentFile() changes only the object
 * it is called on; other code sees the result once that object goes through Configure().
 * Settings() hands out copies, so a caller keeps its old values after a later Configure().
 */
#include "sdk/SdkSettings.h"

#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/Device.h"
#include "engine/Log.h"
#include "sdk/EventLog.h"

namespace sdk {

namespace {

struct SettingsState {
    std::mutex mutex;
    SdkSettings settings = SdkSettings::LocalDefaults();
};

// Built on the first call, so the device is asked for its folders only then.
SettingsState& State() {
    static SettingsState state;
    return state;
}

}  // namespace

SdkSettings SdkSettings::LocalDefaults() {
    SdkSettings settings;
    settings.dataFolder = engine::Device::Instance().DataFolder();
    settings.cacheFolder = engine::Device::Instance().CacheFolder();
    return settings;
}

SdkSettings SdkSettings::InFolder(const std::filesystem::path& dataFolder) {
    SdkSettings settings;
    settings.dataFolder = dataFolder;
    settings.cacheFolder = dataFolder / "cache";
    return settings;
}

namespace {

void ReadText(const nlohmann::json& document, const char* key, std::string& target, bool (*valid)(std::string_view)) {
    // An absent key is normal: the target keeps its value and nothing is logged.
    if (!document.contains(key)) return;
    const auto& value = document[key];
    if (value.is_string() && valid(value.get_ref<const std::string&>())) {
        target = value.get<std::string>();
        return;
    }
    engine::Log::Error(std::string("SdkSettings: \"") + key + "\" has an unusable value " + value.dump() +
                       "; keeping \"" + target + "\"");
}

bool NonEmpty(std::string_view text) { return !text.empty(); }

}  // namespace

bool SdkSettings::IsAdUnitId(std::string_view text) {
    if (text.size() != 16) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

bool SdkSettings::ApplyDeploymentFile(const std::filesystem::path& file) {
    std::error_code error;
    // The error_code overload returns false instead of throwing, so a failed check counts as a
    // missing file.
    if (!std::filesystem::exists(file, error)) return true;
    std::ifstream in(file);
    // With exceptions turned off, malformed text gives a discarded value, which the is_object()
    // test refuses as well.
    auto document = nlohmann::json::parse(in, nullptr, false);
    if (!document.is_object()) {
        engine::Log::Error("SdkSettings: " + file.string() + " is not a JSON object; using the built-in settings");
        return false;
    }
    ReadText(document, "mediationSdkKey", mediationSdkKey, &NonEmpty);
    ReadText(document, "rewardedAdUnitId", rewardedAdUnitId, &IsAdUnitId);
    ReadText(document, "termsOfServiceUrl", termsOfServiceUrl, &NonEmpty);
    ReadText(document, "privacyPolicyUrl", privacyPolicyUrl, &NonEmpty);
    if (document.contains("ecpm")) {
        const auto& value = document["ecpm"];
        if (value.is_number() && value.get<double>() >= 0) {
            ecpm = value.get<double>();
        } else {
            engine::Log::Error("SdkSettings: \"ecpm\" has an unusable value " + value.dump() + "; keeping " +
                               std::to_string(ecpm));
        }
    }
    return true;
}

SdkSettings Settings() {
    std::lock_guard lock(State().mutex);
    return State().settings;
}

void Configure(SdkSettings settings) {
    // Worked out first, because the move below leaves nothing dependable in settings.
    const auto eventLog = settings.dataFolder / EventLog::FILE_NAME;
    {
        std::lock_guard lock(State().mutex);
        State().settings = std::move(settings);
    }
    // The mutex is free again here, so opening the log does not hold up threads calling
    // Settings().
    EventLog::Shared().Open(eventLog);
}

}  // namespace sdk
