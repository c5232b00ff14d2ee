#pragma once

#include <string>

#include "analytics/AnalyticsEvent.h"

namespace Zentro::Analytics {

// The offer-wall button opened the offer wall from `placement`.
class EventAlmediaPressed : public AnalyticsEvent {
public:
    explicit EventAlmediaPressed(std::string placement) {
        name = "offerwall_use";
        data["offerwall_placement"] = std::move(placement);
    }
};

}  // namespace Zentro::Analytics
