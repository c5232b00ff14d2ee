/*
 * Converts between DateTime and a fixed-width text, and supplies the current time from the system
 * clock or a replacement source. Local and Unix time both go through Now, so a replaced source
 * shifts them together. DateTime carries no zone; LocalNow is where the device's zone is applied.
 */
#include "storage/DateTime.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace Zentro {
namespace {

// Guards `source` and stays locked while Now calls it. The mutex is not recursive, so a source
// must not call back into WallClock.
std::mutex sourceMutex;
WallClock::Source source;

// Accepts digits only, so signs and spaces fail. `at` must lie within the text or substr throws;
// SeparatorsFit has checked the length by then.
bool ReadDigits(std::string_view text, size_t at, size_t count, int& value) {
    value = 0;
    for (char c : text.substr(at, count)) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool SeparatorsFit(std::string_view text) {
    // The length is tested first, which keeps the indexing that follows within bounds.
    return text.size() == 19 && text[2] == '/' && text[5] == '/' && text[10] == ' ' && text[13] == ':' &&
           text[16] == ':';
}

}  // namespace

std::string FormatDateTimeInvariant(DateTime value) {
    // Floor goes to the earlier midnight even before 1970, so the time of day is never negative:
    // 1969-12-31 23:00 gives day -1 and 23 hours, where truncation would give day 0 and -1 hour.
    auto day = std::chrono::floor<std::chrono::days>(value);
    std::chrono::year_month_day date{day};
    std::chrono::hh_mm_ss time{value - day};
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(date.year()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return buffer;
}

std::optional<DateTime> ParseDateTimeInvariant(std::string_view text) {
    if (!SeparatorsFit(text)) return std::nullopt;
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    // In "02/29/2024 13:05:09" the fields start at 0, 3, 6, 11, 14 and 17.
    if (!ReadDigits(text, 0, 2, month) || !ReadDigits(text, 3, 2, day) || !ReadDigits(text, 6, 4, year) ||
        !ReadDigits(text, 11, 2, hour) || !ReadDigits(text, 14, 2, minute) || !ReadDigits(text, 17, 2, second)) {
        return std::nullopt;
    }
    std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                     std::chrono::day{static_cast<unsigned>(day)}};
    // The calendar check refuses month 0 and 02/29/2023 but accepts 02/29/2024. The time fields
    // need only upper limits because ReadDigits cannot yield a negative number.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return std::chrono::local_days{date} + std::chrono::hours{hour} + std::chrono::minutes{minute} +
           std::chrono::seconds{second};
}

DateTime MidnightOf(DateTime value) { return std::chrono::floor<std::chrono::days>(value); }

std::chrono::system_clock::time_point WallClock::Now() {
    std::lock_guard lock(sourceMutex);
    return source ? source() : std::chrono::system_clock::now();
}

DateTime WallClock::LocalNow() {
    std::time_t seconds = std::chrono::system_clock::to_time_t(Now());
    std::tm local{};
    // Fills the caller's own struct, so concurrent calls do not share a result buffer.
    localtime_r(&seconds, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 1 mean February 2024.
    std::chrono::year_month_day date{std::chrono::year{local.tm_year + 1900},
                                     std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                     std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
    return std::chrono::local_days{date} + std::chrono::hours{local.tm_hour} + std::chrono::minutes{local.tm_min} +
           std::chrono::seconds{local.tm_sec};
}

int64_t WallClock::UnixTimeMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Now().time_since_epoch()).count();
}

void WallClock::SetSource(Source newSource) {
    std::lock_guard lock(sourceMutex);
    source = std::move(newSource);
}

}  // namespace Zentro
