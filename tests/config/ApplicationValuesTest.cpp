/*
 * Plays several starts of the app at chosen UTC times and checks the session counters, one running
 * overall and one beginning again each day. A start sets the clock, resets the values, reads both
 * ids, saves, and drops the run state, so the next start can only go by what was stored. The
 * fixture pins the time zone to UTC, which keeps day changes independent of the machine.
 */
#include <chrono>
#include <cstdlib>
#include <ctime>

#include "ConfigFixture.h"

namespace {

using namespace std::chrono;
using Zentro::ApplicationValues;
using Zentro::DataStorage;

class ApplicationValuesTest : public ConfigFixture {
protected:
    void SetUp() override {
        previousTz_ = std::getenv("TZ") ? std::getenv("TZ") : "";
        setenv("TZ", "UTC", 1);
        // The C library takes over a changed TZ here. It happens before the base SetUp(), so
        // whatever that starts already sees UTC.
        tzset();
        ConfigFixture::SetUp();
    }
    void TearDown() override {
        Zentro::WallClock::SetSource({});
        ConfigFixture::TearDown();
        if (previousTz_.empty()) {
            unsetenv("TZ");
        } else {
            setenv("TZ", previousTz_.c_str(), 1);
        }
        tzset();
    }

    // One start of the app at the given UTC time; returns (sessionId, dailySessionId).
    std::pair<int, int> StartAt(sys_seconds when) {
        // The time is captured by value because the source stays installed after this call
        // returns.
        Zentro::WallClock::SetSource([when] { return system_clock::time_point(when); });
        ApplicationValues::ResetAll();
        std::pair<int, int> ids{ApplicationValues::sessionId(), ApplicationValues::dailySessionId()};
        // Saved first, then dropped from memory; the other way round the counters of this start
        // would be lost.
        DataStorage::Save(true);
        DataStorage::ResetRunState();
        return ids;
    }

    static sys_seconds At(int year, unsigned month, unsigned day, int hour) {
        return sys_days{std::chrono::year{year} / month / day} + hours{hour};
    }

    std::string previousTz_;
};

TEST_F(ApplicationValuesTest, CountsStartsOverallAndPerDay) {
    EXPECT_EQ(StartAt(At(2026, 3, 10, 9)), std::make_pair(1, 1));
    EXPECT_EQ(StartAt(At(2026, 3, 10, 18)), std::make_pair(2, 2));
    // A new day: the overall count goes on from 2 to 3 while the daily one returns to 1.
    EXPECT_EQ(StartAt(At(2026, 3, 11, 8)), std::make_pair(3, 1));
    EXPECT_EQ(StartAt(At(2026, 4, 11, 8)), std::make_pair(4, 1)) << "same day of the month, a month later";
    EXPECT_EQ(DataStorage::GetString(ApplicationValues::KEY_LAST_DATE_INVARIANT, false), "04/11/2026 08:00:00");
}

// A date as found under the older key, and the daily id expected from a start on 23 December 2026
// when the stored daily id is 3.
struct OlderDateCase {
    const char* stored;
    int expectedDaily;
};

class ApplicationValuesOlderKeyTest : public ApplicationValuesTest,
                                      public ::testing::WithParamInterface<OlderDateCase> {};

TEST_P(ApplicationValuesOlderKeyTest, OlderDateKeyIsReadOnceThenReplaced) {
    DataStorage::SetInt(ApplicationValues::KEY_SESSION_ID, 5, false);
    DataStorage::SetInt(ApplicationValues::KEY_DAILY_SESSION_ID, 3, false);
    DataStorage::SetString(ApplicationValues::KEY_LAST_DATE, GetParam().stored, false);
    DataStorage::Save(true);
    DataStorage::ResetRunState();

    EXPECT_EQ(StartAt(At(2026, 12, 23, 10)), std::make_pair(6, GetParam().expectedDaily));
    EXPECT_FALSE(DataStorage::HasKey(ApplicationValues::KEY_LAST_DATE));
    // The second start has only the newer key to go by: a first result of (6, 4) leads to (7, 5),
    // and (6, 1) leads to (7, 2).
    EXPECT_EQ(StartAt(At(2026, 12, 23, 11)), std::make_pair(7, GetParam().expectedDaily + 1));
}

// The 23 can only be a day, so month-first and day-first forms cannot be confused. A date that
// cannot be read counts as the same day, hence 4 for "garbage".
INSTANTIATE_TEST_SUITE_P(Forms, ApplicationValuesOlderKeyTest,
                         ::testing::Values(OlderDateCase{"12/23/2026 08:00:00", 4}, OlderDateCase{"23.12.2026 08:00:00", 4},
                                           OlderDateCase{"2026-12-23 08:00:00", 4},
                                           OlderDateCase{"22.12.2026 08:00:00", 1}, OlderDateCase{"garbage", 4}));

}  // namespace
