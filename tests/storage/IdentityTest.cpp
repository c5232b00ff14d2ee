/*
 * Checks what identifies an install and counts its use: three identifiers, the session numbers
 * overall and per day, and the game number. Each test starts at noon on 10 March 2025, and
 * NextStart plays closing the app and opening it again. Results are read through the classes under
 * test, while store() is used to look at stored values or to plant them.
 */
#include <gtest/gtest.h>

#include "StoreWorld.h"
#include "storage/DateTime.h"
#include "storage/GameCounter.h"

namespace {

using namespace std::chrono;
using Zentro::DataStorage;
using Zentro::UserIdentifiers;

// Day changes are driven through a pinned wall clock; noon keeps every test time
// zone on the intended day.
class IdentityTest : public StoreWorld {
protected:
    void SetUp() override {
        StoreWorld::SetUp();
        // Set before any identifier is read, since a new one takes its first 13 digits from this
        // clock.
        SetDay(year{2025} / 3 / 10);
    }
    void TearDown() override {
        Zentro::WallClock::SetSource(nullptr);
        StoreWorld::TearDown();
    }
    void SetDay(year_month_day date) {
        auto noon = sys_days{date} + hours{12};
        Zentro::WallClock::SetSource([noon] { return system_clock::time_point(noon); });
    }
    // The app is closed (saving on the way out, as the quit path does) and started again.
    void NextStart() {
        // Must come before Restart(), which drops whatever was not saved.
        DataStorage::Save(true);
        Restart();
    }
};

TEST_F(IdentityTest, FreshInstallGetsThreeIdentifiersAndTheFirstSession) {
    std::string ids[] = {UserIdentifiers::userId(), UserIdentifiers::userId2(), UserIdentifiers::installId()};
    for (const auto& id : ids) {
        EXPECT_EQ(id.size(), 49u) << id;
        // Noon on 10 March 2025 UTC in milliseconds, the same for all three, so they can differ
        // only in what follows.
        EXPECT_EQ(id.substr(0, 13), "1741608000000");
    }
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
    EXPECT_NE(ids[0], ids[2]);
    // No save has been asked for yet, so a new identifier reaches the store as soon as it is made.
    EXPECT_EQ(store().GetString(UserIdentifiers::KEY_USER_ID), ids[0]);
    EXPECT_EQ(SessionCounter::sessionId(), 1);
    EXPECT_EQ(SessionCounter::sessionNumberToday(), 1);

    NextStart();
    EXPECT_EQ(UserIdentifiers::userId(), ids[0]);
    EXPECT_EQ(UserIdentifiers::userId2(), ids[1]);
    EXPECT_EQ(UserIdentifiers::installId(), ids[2]);
}

TEST_F(IdentityTest, SessionsCountOverallAndPerDay) {
    struct Start {
        year_month_day day;
        int sessionId;
        int today;
    };
    // The overall number keeps rising, while the number for the day starts again at 1 when the
    // date changes: the fourth start is the first one on 11 March.
    const Start starts[] = {
        {year{2025} / 3 / 10, 1, 1},
        {year{2025} / 3 / 10, 2, 2},
        {year{2025} / 3 / 10, 3, 3},
        {year{2025} / 3 / 11, 4, 1},
        {year{2025} / 3 / 11, 5, 2},
        {year{2025} / 4 / 2, 6, 1},
    };
    for (const auto& start : starts) {
        SetDay(start.day);
        // Asked before sessionId(), so the day's count must be right without the other call having
        // been made.
        EXPECT_EQ(SessionCounter::sessionNumberToday(), start.today);
        EXPECT_EQ(SessionCounter::sessionId(), start.sessionId);
        EXPECT_EQ(SessionCounter::sessionId(), start.sessionId) << "counts once per run";
        NextStart();
    }
    // The last start was at noon, but midnight is stored: only the day is kept.
    EXPECT_EQ(store().GetString(SessionCounter::LAST_DAY), "04/02/2025 00:00:00");
}

TEST_F(IdentityTest, UnreadableLastDayCountsAsToday) {
    store().SetString(SessionCounter::LAST_DAY, "garbage");
    store().SetInt(SessionCounter::LAST_SESSION, 4);
    // The planted 4 goes up to 5. Had the unreadable day counted as a different one, the result
    // would be 1.
    EXPECT_EQ(SessionCounter::sessionNumberToday(), 5);
    EXPECT_TRUE(LogContains(engine::LogLevel::Exception, "garbage"));
}

TEST_F(IdentityTest, ImportedSnapshotBringsOnlyTheTravellingIdentifier) {
    std::string otherUserId2 = UserIdentifiers::userId2();
    std::string snapshot = DataStorage::GetSnapshot(false);

    // A second, empty folder plays another device, with identifiers of its own.
    OpenFolder(dataDir() / "this-device");
    std::string userId = UserIdentifiers::userId();
    std::string installId = UserIdentifiers::installId();
    // The two must differ before the import, or the check after it would prove nothing.
    ASSERT_NE(UserIdentifiers::userId2(), otherUserId2);
    DataStorage::ApplySnapshot(snapshot);

    // Restarting shows that the imported identifier was stored and not just held in memory.
    NextStart();
    EXPECT_EQ(UserIdentifiers::userId2(), otherUserId2);
    EXPECT_EQ(UserIdentifiers::userId(), userId);
    EXPECT_EQ(UserIdentifiers::installId(), installId);
}

TEST_F(IdentityTest, GameCounterIsTheStoredGameNumber) {
    EXPECT_EQ(GameCounter::Get(), 0);
    DataStorage::SetInt(GameCounter::STORAGE_KEY_GAME_ID, 3, false);
    EXPECT_EQ(GameCounter::Get(), 3);
    EXPECT_STREQ(GameCounter::MACROS, "{#ofgamesplayed}");
}

}  // namespace
