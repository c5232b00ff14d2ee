#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "storage/DateTime.h"

namespace Zentro {

// Facts about the running app that many parts ask for: network reachability, which
// start of the app this is overall and today, and the device's culture. Initialised
// at first use; the counters live in the key/value store.
class ApplicationValues {
public:
    static constexpr const char* KEY_SESSION_ID = "ApplicationValues.sessionID";
    static constexpr const char* KEY_DAILY_SESSION_ID = "ApplicationValues.dailySessionID";
    static constexpr const char* KEY_LAST_DATE_INVARIANT = "ApplicationValues.lastDateInv";
    // Written by earlier versions in the device's own date form; read once, then deleted.
    static constexpr const char* KEY_LAST_DATE = "ApplicationValues.lastDate";

    // The culture the app started with: the device's language name ("English" ...).
    struct Culture {
        std::string name;
    };

    ApplicationValues() = delete;

    static bool internetAvailable();
    static int sessionId();
    static int dailySessionId();
    static const Culture& currentCulture();

    // Reads a date-time written in the device's own form by earlier versions:
    // "yyyy-MM-dd HH:mm:ss", "dd.MM.yyyy HH:mm:ss" or "dd/MM/yyyy HH:mm:ss" (hours may
    // have one digit). None for anything else.
    static std::optional<DateTime> ParseDateTimeDeviceCulture(std::string_view text);

    // Forgets this run's state so the next use counts a new start (tests, restarts).
    static void ResetAll();

private:
    static void EnsureInitialized();
};

}  // namespace Zentro
