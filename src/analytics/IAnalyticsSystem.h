#pragma once

#include <string>

#include "analytics/AnalyticsEvent.h"
#include "analytics/AnalyticsValue.h"
#include "consent/GDPR.h"

namespace Zentro::Analytics {

// One destination of the hub's events. The hub calls a system only under its own
// lock, so an implementation sees one call at a time.
class IAnalyticsSystem {
public:
    virtual ~IAnalyticsSystem() = default;

    virtual void Init(const std::string& userId) = 0;
    virtual void AddParameter(const std::string& name, const AnalyticsValue& value) = 0;
    virtual void RemoveParameter(const std::string& name) = 0;
    virtual void SendEvent(const std::string& name, const AnalyticsData& data) = 0;
    virtual void SendEvent(const AnalyticsEvent& analyticsEvent) = 0;
    virtual void Flush() = 0;
    virtual void OnConsentStateChanged(GDPR::State state) = 0;
    virtual void Reset() = 0;
};

}  // namespace Zentro::Analytics
