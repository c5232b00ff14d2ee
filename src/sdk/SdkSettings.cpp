#include "sdk/SdkSettings.h"

#include <mutex>

#include "engine/Device.h"
#include "sdk/EventLog.h"

namespace sdk {

namespace {

struct SettingsState {
    std::mutex mutex;
    SdkSettings settings = SdkSettings::LocalDefaults();
};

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

SdkSettings Settings() {
    std::lock_guard lock(State().mutex);
    return State().settings;
}

void Configure(SdkSettings settings) {
    const auto eventLog = settings.dataFolder / EventLog::FILE_NAME;
    {
        std::lock_guard lock(State().mutex);
        State().settings = std::move(settings);
    }
    EventLog::Shared().Open(eventLog);
}

}  // namespace sdk
