#pragma once

#include <string>

#include "analytics/AnalyticsEvent.h"

namespace Zentro::Analytics {

// The app was opened from a local notification; "type" is its id in decimal.
class EventNotificationLaunch : public AnalyticsEvent {
public:
    explicit EventNotificationLaunch(int notificationId) {
        name = "notification_launch";
        data["type"] = std::to_string(notificationId);
    }
};

}  // namespace Zentro::Analytics
