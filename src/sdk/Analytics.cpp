/*
 * Turns analytics calls into entries in the shared event log. The functions share one process-wide
 * switch, and turning it off suppresses nothing here: events and user properties are still
 * written, with the switch's state at the time of the call beside them.
 */
#include "sdk/Analytics.h"

#include <atomic>

#include "sdk/EventLog.h"

namespace sdk {

namespace {

constexpr const char* SDK_NAME = "analytics";
// Atomic, so it can be read and flipped from different threads without a lock.
std::atomic<bool> collectionEnabled{true};

}  // namespace

void Analytics::LogEvent(std::string_view name, const nlohmann::json& parameters) {
    EventLog::Shared().Write(SDK_NAME, "LogEvent",
                             {{"name", name},
                              {"params", parameters.is_object() ? parameters : nlohmann::json::object()},
                              {"collected", collectionEnabled.load()}});
}

void Analytics::SetUserProperty(std::string_view name, std::string_view value) {
    EventLog::Shared().Write(SDK_NAME, "SetUserProperty",
                             {{"name", name}, {"value", value}, {"collected", collectionEnabled.load()}});
}

void Analytics::SetUserId(std::string_view userId) {
    EventLog::Shared().Write(SDK_NAME, "SetUserId", {{"userId", userId}});
}

void Analytics::SetAnalyticsCollectionEnabled(bool enabled) {
    collectionEnabled = enabled;
    EventLog::Shared().Write(SDK_NAME, "SetAnalyticsCollectionEnabled", {{"enabled", enabled}});
}

bool Analytics::analyticsCollectionEnabled() {
    return collectionEnabled.load();
}

}  // namespace sdk
