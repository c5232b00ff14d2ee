#pragma once

#include <string>

#include "ads/AdTypes.h"

namespace Zentro::Ads {

// One request to show an ad. The On… calls add a callback and return the impression,
// so they chain:
//   Ads::GetRewardedVideo("chest_collect")->OnCompleted(grant).OnFailed(back).Start();
// Callbacks are multicast and all dropped once the request has ended (completed,
// failed or stopped), before the first of them runs; an ended impression is not
// reused. A started impression keeps itself alive until its source answers, so the
// caller need not hold it. Main thread only.
class IImpression {
public:
    virtual ~IImpression() = default;

    virtual bool available() const = 0;
    virtual const std::string& placement() const = 0;
    virtual double bid() const = 0;
    virtual IImpression& OnCompleted(AdCallback callback) = 0;
    virtual IImpression& OnFailed(AdFailedCallback callback) = 0;
    virtual IImpression& OnShown(AdCallback callback) = 0;
    virtual IImpression& OnShow(AdCallback callback) = 0;
    // Shows now; with nothing available it fails at once with closed = false.
    virtual IImpression& Start() = 0;
    // Ends the request as closed by the viewer: onFailed(true) runs once.
    virtual void Stop() = 0;
};

}  // namespace Zentro::Ads
