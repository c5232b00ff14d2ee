#pragma once

#include "analytics/AnalyticsEvent.h"

namespace Zentro::Analytics {

// The conversion value has changed.
class EventConversionValue : public AnalyticsEvent {
public:
    explicit EventConversionValue(int cv) {
        name = "UpdateConversionValue";
        data["cv"] = cv;
    }
};

}  // namespace Zentro::Analytics
