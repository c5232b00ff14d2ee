/*
 * Brings the mediation SDK up once and hands out one shared rewarded adapter, with both facts held
 * in a function-local static state. Init and GetRewardedVideo lead to the same guarded setup, so
 * whichever is called first fixes the segment and the ad units. Consent reaches the SDK through
 * ApplyConsent, first with the current state and then from the change handler.
 */
#include "ads/ApplovinHelper.h"

#include "ads/RewardedVideoApplovin.h"
#include "analytics/Analytics.h"
#include "consent/GDPR.h"
#include "engine/Log.h"
#include "sdk/MediationSdk.h"
#include "storage/UserIdentifiers.h"

namespace Zentro::Ads {

namespace {

struct HelperState {
    bool inited = false;
    std::shared_ptr<RewardedVideoApplovin> rewardedVideo;
    engine::ScopedConnection sdkInitialized;
    engine::ScopedConnection consentChanged;
};

HelperState& State() {
    static HelperState state;
    return state;
}

}  // namespace

bool ApplovinHelper::inited() { return State().inited; }

// Both flags are written on each call, so a change from Accepted to Declined clears the first
// while setting the second; a state that is neither leaves both false.
void ApplovinHelper::ApplyConsent(GDPR::State state) {
    sdk::MediationSdk::Instance().SetHasUserConsent(state == GDPR::State::Accepted);
    sdk::MediationSdk::Instance().SetDoNotSell(state == GDPR::State::Declined);
}

void ApplovinHelper::Init(const std::string& segment, const std::vector<std::string>& adUnits) {
    HelperState& state = State();
    if (state.inited) return;
    sdk::MediationSdk& mediation = sdk::MediationSdk::Instance();
    state.sdkInitialized = mediation.onSdkInitialized.Connect([] {});
    if (!segment.empty()) {
        engine::Log::Record("### Set segment: " + segment);
        Analytics::Analytics::AddParameter(PARAM_AD_WATERFALL, segment);
    }
    mediation.SetUserId(UserIdentifiers::userId());
    // The flags start from what is known now; the SDK must never run without them.
    ApplyConsent(GDPR::state());
    state.consentChanged = GDPR::onConsentStateChanged.Connect([](GDPR::State changed) { ApplyConsent(changed); });
    mediation.InitializeSdk(adUnits);
    state.inited = true;
}

std::shared_ptr<RewardedVideoApplovin> ApplovinHelper::GetRewardedVideo(const std::string& segmentName,
                                                                        const std::string& adUnitId,
                                                                        const std::string& amazonSlotId) {
    // Runs before the adapter is built because its constructor asks inited() whether it may load
    // at once. When Init has already run, segmentName has no effect.
    Init(segmentName, {});
    HelperState& state = State();
    if (!state.rewardedVideo) state.rewardedVideo = std::make_shared<RewardedVideoApplovin>(adUnitId, amazonSlotId);
    return state.rewardedVideo;
}

void ApplovinHelper::CallDebugger() {
    if (!State().inited) {
        engine::Log::Error(ERROR_NOT_INITIALIZED);
        return;
    }
    sdk::MediationSdk::Instance().ShowMediationDebugger();
}

void ApplovinHelper::ResetAll() { State() = HelperState{}; }

}  // namespace Zentro::Ads
