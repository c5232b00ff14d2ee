/*
 * Listens for signals on the dispatcher and turns a rewarded-video request into a shown ad or a
 * reported failure. The handler reads the cooldown and placement from the signal text, TryShowAds
 * starts the request, and its outcome reaches FireSuccess or FireFailure. Interstitial,
 * auctionable and skipped signals go straight to failure. Init must run before signals arrive
 * here, and the callback lists and cooldownRewarded are shared by all requests, so they describe
 * the latest one.
 */
#include "ads/AdsManager.h"

#include <stdexcept>
#include <string_view>
#include <vector>

#include "ads/Ads.h"
#include "ads/AdsImpressionReporter.h"
#include "ads/FullscreenAdsTimer.h"
#include "ads/SafeInvoke.h"
#include "analytics/Analytics.h"
#include "engine/Assert.h"
#include "frame/Dispatcher.h"
#include "storage/NumberText.h"
#include "storage/TextSplit.h"

namespace Zentro::Ads {

namespace {

// Pairs Init with ResetAll: set while the handlers are subscribed, it prevents a second
// subscription and tells ResetAll whether there is anything to remove.
bool initialized = false;

struct SignalHandler {
    const char* signal;
    Dispatcher::Handler::Function handler;
};

// Init and ResetAll walk this same table, so a signal added here is both subscribed and
// unsubscribed. The completed signal goes to FullscreenAdsTimer rather than to this class.
const std::vector<SignalHandler>& SignalHandlers() {
    static const std::vector<SignalHandler> handlers = {
        {AdsManager::SIGNAL_REWARDED_VIDEO, &AdsManager::OnRewardedVideoSignal},
        {AdsManager::SIGNAL_ADS_SKIPPED, &AdsManager::OnAdsSkippedSignal},
        {AdsManager::SIGNAL_INTERSTITIAL, &AdsManager::OnInterstitialSignal},
        {AdsManager::SIGNAL_AUCTIONABLE, &AdsManager::OnAuctionableSignal},
        {AdsManager::SIGNAL_BANNER_SHOW, &AdsManager::OnBannerShowSignal},
        {AdsManager::SIGNAL_BANNER_HIDE, &AdsManager::OnBannerHideSignal},
        {AdsManager::SIGNAL_REWARDED_VIDEO_COMPLETED, &FullscreenAdsTimer::OnSignalReceived},
    };
    return handlers;
}

int ParseCooldown(std::string_view value, std::string_view signal) {
    std::optional<int> parsed = number_text::ParseInt(value);
    if (!parsed) {
        throw std::invalid_argument("AdsManager: cooldown \"" + std::string(value) + "\" of \"" +
                                    std::string(signal) + "\" is not an integer");
    }
    return *parsed;
}

}  // namespace

CallbackList& AdsManager::onAdSuccess() {
    static CallbackList callbacks;
    return callbacks;
}

CallbackList& AdsManager::onAdFailure() {
    static CallbackList callbacks;
    return callbacks;
}

void AdsManager::Init() {
    if (initialized) return;
    initialized = true;
    for (const auto& entry : SignalHandlers()) Dispatcher::Subscribe(entry.signal, entry.handler);
    Ads::onImpressionSuccess().Add(&AdsImpressionReporter::Send);
}

void AdsManager::ResetAll() {
    if (initialized) {
        for (const auto& entry : SignalHandlers()) Dispatcher::Unsubscribe(entry.signal, entry.handler);
        Ads::onImpressionSuccess().Remove(&AdsImpressionReporter::Send);
    }
    initialized = false;
    ClearCallbacks();
    cooldownRewarded = 0;
    beforeFullscreenAds = nullptr;
}

void AdsManager::ClearCallbacks() {
    onAdSuccess().Clear();
    onAdFailure().Clear();
}

void AdsManager::FireSuccess() {
    // The callbacks are taken out and both lists cleared before any of them runs. A callback may
    // therefore register a new pair for the next ad without losing it when this one finishes.
    auto success = onAdSuccess().Take();
    ClearCallbacks();
    SafeInvokeAll("AdsManager onAdSuccess", success);
}

void AdsManager::FireFailure() {
    auto failure = onAdFailure().Take();
    ClearCallbacks();
    SafeInvokeAll("AdsManager onAdFailure", failure);
}

void AdsManager::SendShowFail(const char* adsType, const char* reason) {
    Analytics::Analytics::SendEvent(EVENT_ADS_SHOW_FAIL, {{"adsType", adsType}, {"reason", reason}});
}

void AdsManager::TryShowAds(const std::shared_ptr<IImpression>& impression) {
    ENGINE_ASSERT(impression != nullptr, "AdsManager::TryShowAds needs an impression from Ads::GetRewardedVideo");
    // An unavailable request is never started. The failure event carries the state at this moment,
    // for example "NoConnection" or "NoFill", and then the failure callbacks run.
    if (!impression->available()) {
        SendShowFail("RewardedVideo", Ads::ImpressionStateName(Ads::GetAvailabilityRewardedState()));
        FireFailure();
        return;
    }
    // Both handlers are attached before Start, so an outcome reported during Start itself still
    // reaches them.
    impression
        ->OnCompleted([] {
            // Sent before the success callbacks run. With cooldownRewarded at 30 the text is
            // "REWARDED_VIDEO_COMPLETED?cooldown=30". The value is read when the video completes,
            // not when it starts, so a signal that changes it in between counts.
            Dispatcher::SendSignal(std::string(SIGNAL_REWARDED_VIDEO_COMPLETED) +
                                   "?cooldown=" + std::to_string(cooldownRewarded));
            FireSuccess();
        })
        .OnFailed([](bool closed) {
            SendShowFail("RewardedVideo", closed ? Ads::ImpressionStateName(Ads::ImpressionState::Closed)
                                                 : Ads::ImpressionStateName(Ads::GetAvailabilityRewardedState()));
            FireFailure();
        })
        .Start();
}

void AdsManager::OnRewardedVideoSignal(const std::string& signal) {
    // "REWARDED_VIDEO?cooldown=30&placement=shop" splits at '?' into the name and the parameters,
    // which give cooldown 30 and placement "shop". The bare name resets the cooldown to 0, whereas
    // "REWARDED_VIDEO?placement=shop" leaves the optional empty and keeps the previous cooldown.
    auto parts = Zentro::SplitDroppingEmpty(signal, '?');
    std::string placement = DEFAULT_PLACEMENT;
    std::optional<int> cooldown;
    if (parts.size() < 2) {
        cooldown = 0;
    } else {
        // Parsed whole before anything changes, so a bad value shows no video and keeps the state.
        for (std::string_view pair : Zentro::SplitDroppingEmpty(parts[1], '&')) {
            // Without '=' the whole pair is the key and the value is empty, so a bare "placement"
            // replaces the default with "". Unknown keys are ignored, and a repeated key takes its
            // last value.
            size_t equals = pair.find('=');
            std::string_view key = pair.substr(0, equals);
            std::string_view value = equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
            if (key == "cooldown") cooldown = ParseCooldown(value, signal);
            if (key == "placement") placement = std::string(value);
        }
    }
    if (cooldown) cooldownRewarded = *cooldown;

    // The placement is captured by copy because beforeFullscreenAds may run the action after this
    // handler has returned. The request is created when the action runs, so availability is judged
    // then.
    ShowAction show = [placement] { TryShowAds(Ads::GetRewardedVideo(placement)); };
    // With no video available the hook is passed over, and TryShowAds reports the failure
    // directly.
    if (beforeFullscreenAds && Ads::GetAvailabilityRewardedVideo()) {
        beforeFullscreenAds(std::move(show));
    } else {
        show();
    }
}

// A skipped ad counts as a failure for the waiting callbacks but sends no "AdsShowFail" event.
void AdsManager::OnAdsSkippedSignal(const std::string&) { FireFailure(); }

// No interstitial or auctionable source exists in this game, so those requests fail at once.
void AdsManager::OnInterstitialSignal(const std::string&) {
    SendShowFail("Interstitial", Ads::ImpressionStateName(Ads::ImpressionState::None));
    FireFailure();
}

void AdsManager::OnAuctionableSignal(const std::string&) { FireFailure(); }

// Banner signals are subscribed but change nothing, and they leave the waiting callbacks in place.
void AdsManager::OnBannerShowSignal(const std::string&) {}

void AdsManager::OnBannerHideSignal(const std::string&) {}

}  // namespace Zentro::Ads
