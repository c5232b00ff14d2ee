/*
 * Starts and stops the game's services in stages. StartLocalServices loads the built-in values,
 * counts the session and gives analytics its id callbacks; StartRemoteValues later sets FlexValues
 * up again with a remote container beside the built-in one. The stages share defaults_ and
 * remote_, so StartLocalServices must run first, or FlexValues would be handed a null container.
 * Shutdown undoes the values set-up.
 */
#include "app/ServiceStartup.h"

#include "app/LaunchOptions.h"

#include "analytics/ASStorage.h"
#include "analytics/Analytics.h"
#include "config/ApplicationValues.h"
#include "config/FlexValues.h"
#include "config/ValuesContainerDefault.h"
#include "config/ValuesContainerDefaultData.h"
#include "config/ValuesContainerFirebase.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "frame/EngineEventsHelper.h"
#include "sdk/ConsentFormService.h"
#include "sdk/MediationSdk.h"
#include "sdk/SdkSettings.h"
#include "storage/DataStorage.h"
#include "storage/GameCounter.h"
#include "storage/SessionCounter.h"
#include "storage/UserIdentifiers.h"

namespace app {

std::shared_ptr<Zentro::ValuesContainerDefault> ServiceStartup::defaults_;
std::shared_ptr<Zentro::ValuesContainerFirebase> ServiceStartup::remote_;

bool ServiceStartup::StartLocalServices(const std::filesystem::path& assetsFolder) {
    Zentro::EngineEventsHelper::Init();
    engine::Log::Record("EngineEventsHelper.version " + Zentro::EngineEventsHelper::version());

    auto data = Zentro::ValuesContainerDefaultData::LoadFromAssets(assetsFolder);
    // Taken before data is moved away below. When no built-in values are found, start-up logs it
    // and goes on, with false as the result.
    bool loadedDefaults = !data.entries.empty();
    if (!loadedDefaults) engine::Log::Error("no built-in values found in " + assetsFolder.string());
    defaults_ = std::make_shared<Zentro::ValuesContainerDefault>(std::move(data), engine::Device::Instance().CacheFolder());
    Zentro::FlexValues::Setup({defaults_});

    // First use counts this start and creates the identifiers when they are missing.
    int session = SessionCounter::sessionId();
    std::string userId = Zentro::UserIdentifiers::userId();
    Zentro::ApplicationValues::sessionId();
    engine::Log::Record("session " + std::to_string(session) + " of user " + userId);

    using Zentro::Analytics::Analytics;
    // Callbacks instead of fixed strings, so a game count that changes during the run is read
    // afresh on each call.
    Analytics::getSessionId = [] { return std::to_string(SessionCounter::sessionId()); };
    Analytics::getUserId = [] { return Zentro::UserIdentifiers::userId(); };
    Analytics::getGameId = [] { return std::to_string(GameCounter::Get()); };
    return loadedDefaults;
}

void ServiceStartup::ConnectAnalytics() {
    Zentro::Analytics::Analytics::Connect(std::make_shared<Zentro::Analytics::ASStorage>());
}

void ServiceStartup::ConfigureMediation() {
    sdk::SdkSettings settings = sdk::Settings();
    settings.ApplyDeploymentFile(settings.dataFolder / sdk::SdkSettings::DEPLOYMENT_FILE_NAME);
    // Stored back so that later readers of sdk::Settings() see the deployment file's values too,
    // not just this function.
    sdk::Configure(settings);

    const CommandLine& options = LaunchOptions();
    sdk::MediationSdkBehaviour behaviour;
    behaviour.fillRate = options.adsFill;
    behaviour.latencySeconds = options.adsLatency;
    behaviour.videoSeconds = options.adsVideoSeconds;
    behaviour.ecpm = settings.ecpm;
    behaviour.sdkKey = settings.mediationSdkKey;
    sdk::MediationSdk::Instance().SetBehaviour(behaviour);
    sdk::ConsentFormService::Instance().SetApplicable(options.cmpApplicable);
}

void ServiceStartup::StartRemoteValues() {
    // A repeated call keeps the existing container, along with whatever it has loaded.
    if (remote_) return;
    remote_ = std::make_shared<Zentro::ValuesContainerFirebase>();
    Zentro::FlexValues::Setup({defaults_, remote_});
}

bool ServiceStartup::remoteValuesLoaded() { return remote_ && remote_->loaded(); }

double ServiceStartup::RemoteWaitSeconds() {
    // With no remote source configured there is nothing to wait for.
    sdk::SdkSettings settings = sdk::Settings();
    if (settings.remoteConfigPath.empty() && settings.serverRoot.empty()) return 0.0;
    // The first session is given half a second longer than later ones.
    return SessionCounter::sessionId() == 1 ? 2.0 : 1.5;
}

void ServiceStartup::SaveNow() { Zentro::DataStorage::Save(true); }

void ServiceStartup::Shutdown() {
    // Either nothing was started or an earlier call has already released both containers.
    if (!defaults_ && !remote_) return;
    // FlexValues gets an empty set before the containers are released, so lookups stop using them
    // first.
    Zentro::FlexValues::Setup({});
    remote_.reset();
    defaults_.reset();
}

}  // namespace app
