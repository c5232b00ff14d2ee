#pragma once

#include <string>

#include "analytics/AnalyticsEvent.h"

namespace Zentro::Analytics {

// One paid ad impression as the ads subsystem describes it. `format` is the format's
// name ("rewarded_video", "interstitial", "banner", "Unknown").
struct AdImpressionDetails {
    std::string id;
    std::string platform;
    std::string network;
    std::string networkPlacement;
    std::string format;
    std::string placement;
    std::string currency;
    double revenue = 0;
    std::string abGroup;
    std::string raw;
};

class EventAdImpressionBase : public AnalyticsEvent {
public:
    std::string id;
    std::string platform;
    std::string network;
    std::string networkPlacement;
    std::string format;
    std::string placement;
    std::string currency;
    double revenue = 0;
    std::string source;
    std::string abGroup;
    std::string raw;

protected:
    EventAdImpressionBase(std::string eventName, std::string eventSource, const AdImpressionDetails& details);
};

// The one impression kind the game reports.
class EventAdImpression : public EventAdImpressionBase {
public:
    explicit EventAdImpression(const AdImpressionDetails& details);
};

}  // namespace Zentro::Analytics
