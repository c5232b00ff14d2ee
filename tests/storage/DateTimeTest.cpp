/*
 * Checks the date-time text used for storage, the replaceable wall clock and the shape of new
 * identifiers. Formatting and parsing are tested as a pair on the same samples, and parsing also
 * against near misses. An identifier is partly random, so it is matched against a pattern by Fits
 * instead of a fixed string.
 */
#include <gtest/gtest.h>


#include "storage/DateTime.h"
#include "storage/Identifier.h"

namespace {

using namespace std::chrono;
using Zentro::DateTime;

DateTime At(int y, unsigned m, unsigned d, int h, int min, int s) {
    return local_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min} + seconds{s};
}

TEST(DateTimeTest, InvariantFormRoundTripsToTheSecond) {
    // Covers a leap day, midnight and single digits that need a leading zero.
    const std::pair<DateTime, const char*> cases[] = {
        {At(2024, 2, 29, 23, 59, 58), "02/29/2024 23:59:58"},
        {At(1999, 12, 1, 0, 0, 0), "12/01/1999 00:00:00"},
        {At(2031, 7, 4, 13, 5, 9), "07/04/2031 13:05:09"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(Zentro::FormatDateTimeInvariant(value), text);
        EXPECT_EQ(Zentro::ParseDateTimeInvariant(text), value) << text;
    }
}

TEST(DateTimeTest, AnythingButTheInvariantFormIsRefused) {
    // Each text breaks one rule, such as month 13, 30 February, a missing leading zero, hour 24,
    // minute 60, a T for the space, a trailing Z or a sign in the year.
    const char* texts[] = {
        "",         "13/01/2024 00:00:00", "02/30/2023 10:00:00", "2/3/2024 10:00:00", "02/03/2024 24:00:00",
        "02/03/2024 10:60:00", "02/03/2024T10:00:00", "02/03/2024 10:00:00Z", "aa/bb/cccc dd:ee:ff",
        "02/03/-024 10:00:00",
    };
    for (const char* text : texts) EXPECT_FALSE(Zentro::ParseDateTimeInvariant(text).has_value()) << text;
}

TEST(DateTimeTest, WallClockFollowsItsSource) {
    auto pinned = sys_days{year{2025} / 3 / 10} + hours{12};
    Zentro::WallClock::SetSource([pinned] { return system_clock::time_point(pinned); });
    EXPECT_EQ(Zentro::WallClock::UnixTimeMilliseconds(), 1741608000000);
    EXPECT_EQ(floor<days>(Zentro::WallClock::LocalNow()).time_since_epoch().count() -
                  local_days{year{2025} / 3 / 10}.time_since_epoch().count(),
              0) << "noon UTC is the same local day in every time zone within 12 hours";
    // The source is shared by the whole process, so it must not stay pinned for later tests.
    Zentro::WallClock::SetSource(nullptr);
}

// d: decimal digit, x: lowercase hex digit, v: variant digit; others stand for themselves.
bool Fits(std::string_view text, std::string_view pattern) {
    // Checked first, so pattern[i] stays in range below.
    if (text.size() != pattern.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        bool fits = pattern[i] == 'd'   ? c >= '0' && c <= '9'
                    : pattern[i] == 'x' ? hex
                    : pattern[i] == 'v' ? c == '8' || c == '9' || c == 'a' || c == 'b'
                                        : c == pattern[i];
        if (!fits) return false;
    }
    return true;
}

TEST(IdentifierTest, IsMillisecondsThenARandomVersion4Uuid) {
    // 13 digits of milliseconds and the 36 characters of a UUID make 49; the fixed 4 is the
    // version and v the variant.
    constexpr std::string_view form = "dddddddddddddxxxxxxxx-xxxx-4xxx-vxxx-xxxxxxxxxxxx";
    std::string first = Zentro::NewIdentifier(1741608000123);
    std::string second = Zentro::NewIdentifier(1741608000123);
    EXPECT_TRUE(Fits(first, form)) << first;
    // Swaps the last character for a G, to show that Fits can also refuse.
    EXPECT_FALSE(Fits(first.substr(0, 48) + "G", form));
    EXPECT_EQ(first.size(), 49u);
    EXPECT_EQ(first.substr(0, 13), "1741608000123");
    // Both were made from the same millisecond, so only the random part can tell them apart.
    EXPECT_NE(first, second);
}

}  // namespace
