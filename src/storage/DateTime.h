#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Zentro {

// A wall-clock date and time to the second, without a time zone.
using DateTime = std::chrono::local_seconds;

// The invariant general form "MM/dd/yyyy HH:mm:ss", 24-hour.
std::string FormatDateTimeInvariant(DateTime value);
// Exactly the form above, with a real calendar date; anything else gives none.
std::optional<DateTime> ParseDateTimeInvariant(std::string_view text);

DateTime MidnightOf(DateTime value);

// The device's wall clock. Tests pin "now" so day changes can be driven.
class WallClock {
public:
    using Source = std::function<std::chrono::system_clock::time_point()>;

    WallClock() = delete;

    static std::chrono::system_clock::time_point Now();
    // Now in the device's local time zone.
    static DateTime LocalNow();
    static int64_t UnixTimeMilliseconds();
    // Empty restores the system clock.
    static void SetSource(Source source);
};

}  // namespace Zentro
