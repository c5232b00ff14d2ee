#pragma once

#include "ads/AdImpressionData.h"
#include "analytics/events/EventAdImpression.h"

namespace Zentro::Ads {

// Hands every paid impression to analytics as an "ad_impression" event object.
class AdsImpressionReporter {
public:
    AdsImpressionReporter() = delete;

    static void Send(const AdImpressionData& data);
    static Analytics::AdImpressionDetails Details(const AdImpressionData& data);
};

}  // namespace Zentro::Ads
