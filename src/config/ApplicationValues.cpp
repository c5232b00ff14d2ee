/*
 * Counts the starts of the app, overall and within a day, and keeps both counters in the key/value
 * store. The first getter called runs EnsureInitialized, which reads when the app last started,
 * works out the new counters, writes them back and caches them together with the culture. Later
 * calls answer from that cached state until ResetAll clears it. The stored time may come in
 * several layouts, so small readers that move a shared position through the text are combined into
 * date parsers.
 */
#include "config/ApplicationValues.h"

#include <cctype>
#include <charconv>
#include <mutex>

#include "engine/Device.h"
#include "storage/DataStorage.h"

namespace Zentro {

namespace {

struct ApplicationValuesState {
    // Held for the whole of the initialisation, so threads that arrive together at first use count
    // one start between them.
    std::recursive_mutex mutex;
    bool initialized = false;
    int sessionId = 0;
    int dailySessionId = 0;
    ApplicationValues::Culture culture;
};

ApplicationValuesState& State() {
    // A function-local static is built at the first call, so other static objects can use it
    // whatever their own order of construction.
    static ApplicationValuesState state;
    return state;
}

// Reads `count` digits at `at` (fewer allowed down to `minimum`); advances `at`.
bool ReadNumber(std::string_view text, size_t& at, size_t minimum, size_t count, int& value) {
    size_t length = 0;
    while (length < count && at + length < text.size() && std::isdigit(static_cast<unsigned char>(text[at + length]))) {
        ++length;
    }
    // On failure neither the position nor the value changes. A run longer than the count is cut,
    // not refused: "123." read with a count of 2 gives 12, and the caller's next Expect then fails
    // on the 3.
    if (length < minimum) return false;
    std::from_chars(text.data() + at, text.data() + at + length, value);
    at += length;
    return true;
}

bool Expect(std::string_view text, size_t& at, char separator) {
    if (at >= text.size() || text[at] != separator) return false;
    ++at;
    return true;
}

std::optional<DateTime> MakeDateTime(int year, int month, int day, int hour, int minute, int second) {
    std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                     std::chrono::day{static_cast<unsigned>(day)}};
    // The fields come from plain digits and can't be negative, so only upper limits are tested for
    // the time. The ok() check turns down days that do not exist, such as 31 April or month 0.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return std::chrono::local_days{date} + std::chrono::hours{hour} + std::chrono::minutes{minute} +
           std::chrono::seconds{second};
}

bool ReadTime(std::string_view text, size_t& at, int& hour, int& minute, int& second) {
    // The text must end right after the seconds. "9:05:07" after the space passes, while "9:5:07"
    // fails because minutes need two digits.
    return Expect(text, at, ' ') && ReadNumber(text, at, 1, 2, hour) && Expect(text, at, ':') &&
           ReadNumber(text, at, 2, 2, minute) && Expect(text, at, ':') && ReadNumber(text, at, 2, 2, second) &&
           at == text.size();
}

std::optional<DateTime> LastStart(DateTime now) {
    // The older key goes first, in either layout; if it is absent or can't be read, the newer key
    // is tried. Falling back to the current time means there is a value on every path, which
    // EnsureInitialized relies on when it dereferences the result.
    if (DataStorage::HasKey(ApplicationValues::KEY_LAST_DATE)) {
        const std::string older = DataStorage::GetString(ApplicationValues::KEY_LAST_DATE, false, "");
        if (auto parsed = ParseDateTimeInvariant(older)) return parsed;
        if (auto parsed = ApplicationValues::ParseDateTimeDeviceCulture(older)) return parsed;
    }
    const std::string invariant = DataStorage::GetString(ApplicationValues::KEY_LAST_DATE_INVARIANT, false, "");
    if (auto parsed = ParseDateTimeInvariant(invariant)) return parsed;
    return now;
}

}  // namespace

std::optional<DateTime> ApplicationValues::ParseDateTimeDeviceCulture(std::string_view text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    size_t at = 0;
    if (ReadNumber(text, at, 4, 4, year) && Expect(text, at, '-')) {
        if (ReadNumber(text, at, 2, 2, month) && Expect(text, at, '-') && ReadNumber(text, at, 2, 2, day) &&
            ReadTime(text, at, hour, minute, second)) {
            return MakeDateTime(year, month, day, hour, minute, second);
        }
        // Four digits and a dash can't begin a day-first date, so there is no point in trying the
        // other layouts.
        return std::nullopt;
    }
    // The day comes before the month with both separators: "03/04/2024 9:05:07" is 3 April. The
    // position starts again at 0 because a failed attempt may have moved it.
    for (char separator : {'.', '/'}) {
        at = 0;
        if (ReadNumber(text, at, 1, 2, day) && Expect(text, at, separator) && ReadNumber(text, at, 1, 2, month) &&
            Expect(text, at, separator) && ReadNumber(text, at, 4, 4, year) &&
            ReadTime(text, at, hour, minute, second)) {
            return MakeDateTime(year, month, day, hour, minute, second);
        }
    }
    return std::nullopt;
}

void ApplicationValues::EnsureInitialized() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (state.initialized) return;
    // Set before the work, so a nested call on the same thread, which the recursive mutex lets in,
    // returns instead of counting twice.
    state.initialized = true;

    const DateTime now = WallClock::LocalNow();
    const int storedSession = DataStorage::GetInt(KEY_SESSION_ID, false, 0);
    const DateTime last = *LastStart(now);
    // Both tests are needed. The day number alone would match 5 March with 5 April, and the time
    // span alone would match 23:00 yesterday with 08:00 today.
    const bool sameDayOfMonth = std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(last)}.day() ==
                                std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(now)}.day();
    const bool withinOneDay = now - last < std::chrono::days{1};
    // Starting from 0 makes the first start of a day number 1 after the increment below.
    state.dailySessionId = sameDayOfMonth && withinOneDay ? DataStorage::GetInt(KEY_DAILY_SESSION_ID, false, 0) : 0;

    state.sessionId = storedSession + 1;
    DataStorage::SetInt(KEY_SESSION_ID, state.sessionId, false);
    // Must come after LastStart has read the old key. From the next start on, the invariant key
    // written below takes its place.
    DataStorage::DeleteKey(KEY_LAST_DATE);
    DataStorage::SetString(KEY_LAST_DATE_INVARIANT, FormatDateTimeInvariant(now), false);
    state.dailySessionId += 1;
    DataStorage::SetInt(KEY_DAILY_SESSION_ID, state.dailySessionId, false);
    DataStorage::Save();

    state.culture = Culture{engine::Device::Instance().SystemLanguage()};
}

bool ApplicationValues::internetAvailable() {
    EnsureInitialized();
    return engine::Device::Instance().IsNetworkReachable();
}

int ApplicationValues::sessionId() {
    EnsureInitialized();
    return State().sessionId;
}

int ApplicationValues::dailySessionId() {
    EnsureInitialized();
    return State().dailySessionId;
}

const ApplicationValues::Culture& ApplicationValues::currentCulture() {
    EnsureInitialized();
    return State().culture;
}

void ApplicationValues::ResetAll() {
    // The stored counters stay, so the next use goes on from them. A reference obtained from
    // currentCulture stays valid but shows an empty name until then.
    std::lock_guard lock(State().mutex);
    State().initialized = false;
    State().sessionId = 0;
    State().dailySessionId = 0;
    State().culture = {};
}

}  // namespace Zentro
