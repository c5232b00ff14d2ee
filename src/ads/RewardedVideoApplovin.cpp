/*
 * Adapts the mediation SDK's rewarded events for one ad unit to the Show contract. Show stores the
 * caller's callbacks, and the SDK events feed the late-reward rule and the Ads hooks. When the ad
 * is hidden or fails to display, the rule gets the functions made by Completion and Failure and
 * runs one of them, which delivers the outcome. That function and a failed load both end in
 * RequestNextLoad, which keeps the cycle of loads going.
 */
#include "ads/RewardedVideoApplovin.h"

#include <utility>

#include "ads/AdCrashReport.h"
#include "ads/Ads.h"
#include "ads/ApplovinHelper.h"
#include "ads/RewardedVideoLoader.h"
#include "ads/SafeInvoke.h"
#include "engine/Log.h"
#include "sdk/MediationSdk.h"
#include "storage/DataStorage.h"

namespace Zentro::Ads {

namespace {

sdk::MediationSdk& Sdk() { return sdk::MediationSdk::Instance(); }

// An empty string from the SDK becomes nullopt, so a missing network name is passed on as absent
// rather than as a name of no characters.
std::optional<std::string> Text(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

AdImpressionData RewardedVideoApplovin::ImpressionData(const sdk::MediationAdInfo& info) {
    AdImpressionData::AdInfo adInfo;
    adInfo.adUnitId = Text(info.adUnitId);
    adInfo.adFormat = info.adFormat;
    adInfo.networkName = Text(info.networkName);
    adInfo.networkPlacement = Text(info.networkPlacement);
    adInfo.creativeId = Text(info.creativeId);
    adInfo.placement = info.placement;
    adInfo.revenue = info.revenue;
    adInfo.revenuePrecision = Text(info.revenuePrecision);
    adInfo.dspName = info.dspName;
    adInfo.waterfallName = Text(info.waterfallName);
    adInfo.waterfallTestName = Text(info.waterfallTestName);
    adInfo.waterfallLatencySeconds = info.waterfallLatencySeconds;
    return AdImpressionData::FromAdInfo(adInfo);
}

RewardedVideoApplovin::RewardedVideoApplovin(std::string adUnitId, std::string amazonSlotId)
    : id_(std::move(adUnitId)), amazonSlotId_(std::move(amazonSlotId)), alive_(std::make_shared<bool>(true)) {
    // Subscribed before any load is asked for, so the answer to the first one finds its handlers
    // in place.
    Subscribe();
    lastRevenue_ = DataStorage::GetFloat(KEY_LAST_REVENUE, true, 0.0f);
    // True on both paths below, also while the request still waits in the loader. It stays true
    // through failed loads until OnLoaded clears it.
    isLoading_ = true;
    // A direct load needs the network and a set-up SDK. ApplovinHelper::GetRewardedVideo runs Init
    // before constructing, so on that path only the network decides.
    if (Ads::IsOnline() && ApplovinHelper::inited()) {
        Load();
    } else {
        RequestLoad();
    }
}

RewardedVideoApplovin::~RewardedVideoApplovin() { *alive_ = false; }

void RewardedVideoApplovin::Subscribe() {
    using namespace std::placeholders;
    // The handlers are bound to this adapter, while the events carry an ad unit id; each handler
    // first drops an event whose id is not id_.
    sdk::MediationSdk& mediation = Sdk();
    subscriptions_.emplace_back(mediation.onRewardedAdLoaded.Connect(std::bind(&RewardedVideoApplovin::OnLoaded, this, _1, _2)));
    subscriptions_.emplace_back(
        mediation.onRewardedAdLoadFailed.Connect(std::bind(&RewardedVideoApplovin::OnLoadFailed, this, _1, _2)));
    subscriptions_.emplace_back(
        mediation.onRewardedAdDisplayed.Connect(std::bind(&RewardedVideoApplovin::OnDisplayed, this, _1, _2)));
    subscriptions_.emplace_back(mediation.onRewardedAdDisplayFailed.Connect(
        std::bind(&RewardedVideoApplovin::OnDisplayFailed, this, _1, _2, _3)));
    subscriptions_.emplace_back(mediation.onRewardedAdHidden.Connect(std::bind(&RewardedVideoApplovin::OnHidden, this, _1, _2)));
    subscriptions_.emplace_back(
        mediation.onRewardedAdRevenuePaid.Connect(std::bind(&RewardedVideoApplovin::OnRevenuePaid, this, _1, _2)));
    subscriptions_.emplace_back(
        mediation.onRewardedAdReceivedReward.Connect(std::bind(&RewardedVideoApplovin::OnRewardReceived, this, _1, _2)));
}

bool RewardedVideoApplovin::isAvailable() const { return Sdk().IsRewardedAdReady(id_) && Ads::IsOnline(); }

void RewardedVideoApplovin::Load() {
    AdCrashReport::AddReport(AdCrashReport::ReportType::ad_loading);
    Sdk().LoadRewardedAd(id_);
}

void RewardedVideoApplovin::RequestLoad() {
    // If the loader calls back after the adapter is gone, alive_ has been released, lock() gives
    // null, and this is not touched.
    std::weak_ptr<bool> alive = alive_;
    RewardedVideoLoader::Request(id_, [this, alive] {
        if (alive.lock()) Load();
    });
}

void RewardedVideoApplovin::RequestNextLoad() {
    isLoading_ = true;
    RequestLoad();
}

void RewardedVideoApplovin::Show(const std::string& placement, AdCallback onShow, AdCallback onShown,
                                 AdCallback onCompleted, AdFailedCallback onFailed, const AnalyticsParams&) {
    // Being offline fails the call before the stored callbacks or the rule are touched, and
    // without asking for a load.
    if (!Ads::IsOnline()) {
        SafeInvokeAll("RewardedVideoApplovin onFailed", std::vector{onFailed}, false);
        return;
    }
    late_.Begin();
    late_.OnOpened();
    onShown_ = std::move(onShown);
    onCompleted_ = std::move(onCompleted);
    onFailed_ = std::move(onFailed);
    if (isAvailable()) {
        SafeInvokeAll("RewardedVideoApplovin onShow", std::vector{onShow});
        Sdk().ShowRewardedAd(id_, placement);
        return;
    }
    // Moved out, with the others cleared, before it runs, so a callback that calls Show again does
    // not have its new callbacks wiped.
    AdFailedCallback failed = std::exchange(onFailed_, nullptr);
    onShown_ = nullptr;
    onCompleted_ = nullptr;
    SafeInvokeAll("RewardedVideoApplovin onFailed", std::vector{failed}, false);
    RequestNextLoad();
}

void RewardedVideoApplovin::OnLoaded(const std::string& adUnitId, const sdk::MediationAdInfo& info) {
    if (adUnitId != id_) return;
    isLoading_ = false;
    bid_ = info.revenue;
    RewardedVideoLoader::ResetRetry(id_);
    Ads::OnAdLoaded(ImpressionData(info));
}

void RewardedVideoApplovin::OnLoadFailed(const std::string& adUnitId, const sdk::MediationErrorInfo& error) {
    if (adUnitId != id_) return;
    engine::Log::Record(std::string(LOG_UNAVAILABLE) + " " + std::to_string(error.code) + " " + error.message);
    RequestNextLoad();
}

void RewardedVideoApplovin::OnDisplayed(const std::string& adUnitId, const sdk::MediationAdInfo& info) {
    if (adUnitId != id_) return;
    late_.OnOpened();
    Ads::OnAdShown(ImpressionData(info));
    SafeInvokeAll("RewardedVideoApplovin onShown", std::vector{onShown_});
}

void RewardedVideoApplovin::OnRewardReceived(const std::string& adUnitId, const sdk::MediationAdInfo& info) {
    if (adUnitId != id_) return;
    // Only noted here: onCompleted does not run until the ad is hidden or fails to display, when
    // the rule is given both outcomes.
    late_.OnRewardReported();
    engine::Log::Record(std::string(LOG_REWARDED) + ImpressionData(info).raw);
}

void RewardedVideoApplovin::OnRevenuePaid(const std::string& adUnitId, const sdk::MediationAdInfo& info) {
    if (adUnitId != id_) return;
    late_.OnPaidImpression(info.networkName);
    Ads::OnImpressionSuccess(ImpressionData(info));
}

void RewardedVideoApplovin::OnHidden(const std::string& adUnitId, const sdk::MediationAdInfo& info) {
    if (adUnitId != id_) return;
    lastRevenue_ = info.revenue;
    // A zero revenue is not stored: after 0.02 and then 0, lastRevenue_ is 0 but a new adapter
    // still starts from 0.02.
    if (lastRevenue_ != 0) DataStorage::SetFloat(KEY_LAST_REVENUE, static_cast<float>(lastRevenue_), true);
    Ads::OnAdClosed(ImpressionData(info));
    // The completion runs inside this call if the reward was already reported. Otherwise the rule
    // normally decides after its half-second wait, and the next load is asked for only then.
    late_.OnClosed(Completion(), Failure(std::nullopt));
}

void RewardedVideoApplovin::OnDisplayFailed(const std::string& adUnitId, const sdk::MediationErrorInfo& error,
                                            const sdk::MediationAdInfo&) {
    if (adUnitId != id_) return;
    // The error text travels inside the failure function, so it is logged only if the rule settles
    // on failure; a reward already reported still completes.
    late_.OnDisplayFailed(Completion(), Failure(std::to_string(error.code) + " " + error.message));
}

AdCallback RewardedVideoApplovin::Completion() {
    std::weak_ptr<bool> alive = alive_;
    return [this, alive] {
        if (!alive.lock()) return;
        // The three callbacks leave the members before the caller's code runs, so they cannot run
        // again for this show, and a Show made from the callback keeps its own.
        AdCallback completed = std::exchange(onCompleted_, nullptr);
        onFailed_ = nullptr;
        onShown_ = nullptr;
        SafeInvokeAll("RewardedVideoApplovin onCompleted", std::vector{completed});
        RequestNextLoad();
    };
}

AdFailedCallback RewardedVideoApplovin::Failure(std::optional<std::string> errorMessage) {
    std::weak_ptr<bool> alive = alive_;
    return [this, alive, errorMessage](bool closed) {
        if (!alive.lock()) return;
        // A close passes no message, so this log line belongs to display failures.
        if (errorMessage) engine::Log::Record(std::string(LOG_SHOW_FAIL) + *errorMessage);
        AdFailedCallback failed = std::exchange(onFailed_, nullptr);
        onCompleted_ = nullptr;
        onShown_ = nullptr;
        SafeInvokeAll("RewardedVideoApplovin onFailed", std::vector{failed}, closed);
        RequestNextLoad();
    };
}

}  // namespace Zentro::Ads
