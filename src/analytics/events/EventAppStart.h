#pragma once

#include <string>

#include "analytics/AnalyticsEvent.h"

namespace Zentro::Analytics {

// The game scene has started.
class EventAppStart : public AnalyticsEvent {
public:
    explicit EventAppStart(std::string version) {
        name = "app_start";
        data["version"] = std::move(version);
    }
};

}  // namespace Zentro::Analytics
