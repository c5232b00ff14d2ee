#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ads/CallbackList.h"
#include "ads/IImpression.h"

namespace Zentro::Ads {

// Shows a rewarded video when the strategy engine asks for one through the signal
// bus, and reports the outcome through a one-shot success/failure pair.
// Main thread only.
class AdsManager {
public:
    static constexpr const char* SIGNAL_REWARDED_VIDEO = "REWARDED_VIDEO";
    static constexpr const char* SIGNAL_ADS_SKIPPED = "ADS_SKIPPED";
    static constexpr const char* SIGNAL_REWARDED_VIDEO_COMPLETED = "REWARDED_VIDEO_COMPLETED";
    static constexpr const char* SIGNAL_INTERSTITIAL = "INTERSTITIAL";
    static constexpr const char* SIGNAL_AUCTIONABLE = "AUCTIONABLE";
    static constexpr const char* SIGNAL_BANNER_SHOW = "BANNER_SHOW";
    static constexpr const char* SIGNAL_BANNER_HIDE = "BANNER_HIDE";
    static constexpr const char* SIGNAL_APP_READY = "APP_READY";
    static constexpr const char* DEFAULT_PLACEMENT = "default";
    static constexpr const char* EVENT_ADS_SHOW_FAIL = "AdsShowFail";

    using ShowAction = std::function<void()>;

    AdsManager() = delete;

    // One-shot: whichever of the two fires first clears both, before it runs.
    static CallbackList& onAdSuccess();
    static CallbackList& onAdFailure();
    static inline int cooldownRewarded = 0;
    // Receives the show action and decides when to run it; the game installs none.
    static inline std::function<void(ShowAction)> beforeFullscreenAds;

    // Subscribes the signal handlers and the analytics impression reporter. Once;
    // a second call does nothing.
    static void Init();
    static void TryShowAds(const std::shared_ptr<IImpression>& impression);
    static void ClearCallbacks();

    static void OnRewardedVideoSignal(const std::string& signal);
    static void OnAdsSkippedSignal(const std::string& signal);
    static void OnInterstitialSignal(const std::string& signal);
    static void OnAuctionableSignal(const std::string& signal);
    static void OnBannerShowSignal(const std::string& signal);
    static void OnBannerHideSignal(const std::string& signal);

    // Unsubscribes everything Init subscribed and clears the state (tests, restart).
    static void ResetAll();

private:
    static void FireSuccess();
    static void FireFailure();
    static void SendShowFail(const char* adsType, const char* reason);
};

}  // namespace Zentro::Ads
