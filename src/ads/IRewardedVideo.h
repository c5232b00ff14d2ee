#pragma once

#include <string>

#include "ads/AdTypes.h"

namespace Zentro::Ads {

// A source of rewarded videos (the mediation adapter, or a stand-in in tests).
// Main thread only.
class IRewardedVideo {
public:
    virtual ~IRewardedVideo() = default;

    virtual bool isAvailable() const = 0;
    virtual bool isLoading() const = 0;
    virtual double lastRevenue() const = 0;
    virtual double bid() const = 0;
    // `onShow` runs just before the SDK is asked to show, `onShown` once the ad is on
    // screen, `onCompleted` when the reward is due, `onFailed(closed)` when it failed
    // to show or ended without reward. A source calls exactly one of the last two.
    virtual void Show(const std::string& placement, AdCallback onShow, AdCallback onShown, AdCallback onCompleted,
                      AdFailedCallback onFailed, const AnalyticsParams& analyticsParams) = 0;
    virtual void Stop() = 0;
    virtual void Dispose() = 0;
};

}  // namespace Zentro::Ads
