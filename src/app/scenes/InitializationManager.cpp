/*
 * Runs the service start as one coroutine: consent, then analytics, a bounded wait for Firebase,
 * and finally the rewarded source. Its state is static, so the guard on analytics holds until
 * ResetAll clears it. A Firebase that never reports ready delays the sequence and logs an error,
 * but the rewarded source is still registered.
 */
#include "app/scenes/InitializationManager.h"

#include "ads/Ads.h"
#include "ads/ApplovinHelper.h"
#include "ads/RewardedVideoApplovin.h"
#include "app/ServiceStartup.h"
#include "config/FirebaseHelper.h"
#include "consent/ConsentInitializer.h"
#include "engine/Log.h"
#include "sdk/SdkSettings.h"

namespace app {

std::string InitializationManager::AD_UNIT_ID_REV() { return sdk::Settings().rewardedAdUnitId; }

engine::Routine InitializationManager::Init(Zentro::IConsentPopup* consentPopup) {
    consentInitializer = std::make_unique<Zentro::ConsentInitializer>();
    consentInitializer->consentCanvas = consentPopup;
    consentInitializer->startMediationSdk = [] { Zentro::Ads::ApplovinHelper::Init("", {AD_UNIT_ID_REV()}); };
    co_await consentInitializer->Initialize();

    InitAnalytics();
    co_await engine::NextFrame{};
    if (!Zentro::FirebaseHelper::isReady()) {
        // This is a fixed pause, not a poll: a miss at the first check costs the full five seconds
        // even if Firebase comes up after one.
        co_await engine::RealSeconds{ANALYTICS_WAIT_SECONDS};
        if (!Zentro::FirebaseHelper::isReady()) engine::Log::Error(ERROR_ANALYTICS_NOT_READY);
    }
    // The engine's online services have no stand-in to start; their frame stays.
    co_await engine::NextFrame{};
    RegisterRewardedSource();
}

void InitializationManager::InitAnalytics() {
    if (startedAnalytics) return;
    startedAnalytics = true;
    ServiceStartup::ConnectAnalytics();
}

void InitializationManager::RegisterRewardedSource() {
    Zentro::Ads::Ads::Add(Zentro::Ads::ApplovinHelper::GetRewardedVideo("", AD_UNIT_ID_REV(), ""), true);
}

void InitializationManager::ResetAll() {
    consentInitializer.reset();
    startedAnalytics = false;
}

}  // namespace app
