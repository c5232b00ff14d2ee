#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sdk {

// The analytics service: every event, user property and identity call is written
// to the event log (sdk "analytics"), whether collection is on or not, with the
// collection switch recorded so a reader can tell what the real service would keep.
class Analytics {
public:
    static void LogEvent(std::string_view name, const nlohmann::json& parameters = nlohmann::json::object());
    static void SetUserProperty(std::string_view name, std::string_view value);
    static void SetUserId(std::string_view userId);
    static void SetAnalyticsCollectionEnabled(bool enabled);
    static bool analyticsCollectionEnabled();
};

}  // namespace sdk
