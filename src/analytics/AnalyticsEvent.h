#pragma once

#include <string>

#include "analytics/AnalyticsValue.h"

namespace Zentro::Analytics {

// An event object: the catalogue's classes derive from it and fill `name` and `data`
// in their constructors. Polymorphic so systems can tell the kinds apart.
class AnalyticsEvent {
public:
    AnalyticsEvent() = default;
    AnalyticsEvent(const AnalyticsEvent&) = default;
    AnalyticsEvent& operator=(const AnalyticsEvent&) = default;
    virtual ~AnalyticsEvent() = default;

    std::string name;
    AnalyticsData data;
};

}  // namespace Zentro::Analytics
