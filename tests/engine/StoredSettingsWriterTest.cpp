#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/StoredSettings.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The background writer, checked against the file itself through a connection of
// the test's own, as another process would see it.
class StoredSettingsWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("stored-writer-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        previousSink_ = Log::SetCapture([this](LogLevel level, std::string_view message) {
            if (level >= LogLevel::Error) errors_.emplace_back(message);
        });
        Log::SetEcho(false);
        ASSERT_TRUE(store_.Open(folder_));
    }

    void TearDown() override {
        store_.Close();
        Log::SetCapture(previousSink_);
        Log::SetEcho(true);
        fs::remove_all(folder_);
    }

    std::optional<int64_t> OnDisk(const std::string& key) {
        sqlite3* db = nullptr;
        std::optional<int64_t> found;
        if (sqlite3_open_v2((folder_ / "settings.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, 2000);
            sqlite3_stmt* row = nullptr;
            sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &row, nullptr);
            sqlite3_bind_text(row, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(row) == SQLITE_ROW) found = sqlite3_column_int64(row, 0);
            sqlite3_finalize(row);
        }
        sqlite3_close(db);
        return found;
    }

    // Whether another connection holds the write lock: asks for it without waiting.
    bool WriteLockTaken() {
        sqlite3* db = nullptr;
        bool taken = false;
        if (sqlite3_open_v2((folder_ / "settings.sqlite3").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            taken = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_BUSY;
            if (!taken) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
        return taken;
    }

    // Holds the database's write lock from another connection until released.
    struct Blocker {
        sqlite3* db = nullptr;
        explicit Blocker(const fs::path& file) {
            sqlite3_open(file.c_str(), &db);
            sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        }
        ~Blocker() { Release(); }
        void Release() {
            if (!db) return;
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            db = nullptr;
        }
    };

    fs::path folder_;
    StoredSettings store_;
    std::vector<std::string> errors_;
    Log::Sink previousSink_;
};

TEST_F(StoredSettingsWriterTest, ABackgroundFlushReachesTheFileOnItsOwn) {
    store_.SetInt("a", 1);
    store_.SetInt("b", 2);
    store_.FlushInBackground();
    store_.WaitForWrites();
    EXPECT_EQ(OnDisk("a"), 1);
    EXPECT_EQ(OnDisk("b"), 2);
    store_.SetInt("a", 3);
    store_.FlushInBackground();
    store_.WaitForWrites();
    EXPECT_EQ(OnDisk("a"), 3);
    EXPECT_TRUE(errors_.empty());
}

// Whether the writer is idle, busy or not yet awake when Flush comes, what was set
// before Flush must be in the file when it returns.
TEST_F(StoredSettingsWriterTest, FlushAlsoCoversTheWriteInFlight) {
    for (int round = 1; round <= 40; ++round) {
        store_.SetInt("handed", round);
        store_.FlushInBackground();
        store_.SetInt("direct", round);
        ASSERT_TRUE(store_.Flush());
        ASSERT_EQ(OnDisk("handed"), round);
        ASSERT_EQ(OnDisk("direct"), round);
    }
}

// The write lock is held only while a transaction writes, so finding it taken means
// the background write is under way; Flush must not return before it is committed.
TEST_F(StoredSettingsWriterTest, FlushWaitsForALargeWriteSeenInProgress) {
    const std::string filler(400, 'x');
    int seenInProgress = 0;
    for (int round = 1; round <= 4; ++round) {
        for (int k = 0; k < 3000; ++k) store_.SetString("filler." + std::to_string(k), filler + std::to_string(round));
        store_.SetInt("handed", round);
        store_.FlushInBackground();
        bool busy = false;
        while (!(busy = WriteLockTaken()) && OnDisk("handed") != round) std::this_thread::yield();
        seenInProgress += busy;
        store_.SetInt("direct", round);
        ASSERT_TRUE(store_.Flush());
        ASSERT_EQ(OnDisk("handed"), round);
        ASSERT_EQ(OnDisk("direct"), round);
    }
    EXPECT_GT(seenInProgress, 0) << "no round caught the writer at work";
}

TEST_F(StoredSettingsWriterTest, CloseFinishesTheBackgroundWrites) {
    for (int i = 0; i < 20; ++i) {
        store_.SetInt("k" + std::to_string(i), i);
        store_.FlushInBackground();
    }
    store_.Close();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(OnDisk("k" + std::to_string(i)), i);
    // Reopened, the store writes in the background again.
    ASSERT_TRUE(store_.Open(folder_));
    store_.SetInt("again", 1);
    store_.FlushInBackground();
    store_.WaitForWrites();
    EXPECT_EQ(OnDisk("again"), 1);
}

TEST_F(StoredSettingsWriterTest, AFailedBackgroundWriteKeepsItsValuesForTheNextFlush) {
    store_.SetInt("kept", 1);
    ASSERT_TRUE(store_.Flush());
    {
        Blocker blocker(folder_ / "settings.sqlite3");
        store_.SetInt("kept", 2);
        store_.SetInt("new", 3);
        store_.FlushInBackground();
        store_.WaitForWrites();
        EXPECT_FALSE(errors_.empty());
        store_.SetInt("new", 4);  // newer than the failed write's copy
    }
    EXPECT_EQ(OnDisk("kept"), 1);
    store_.FlushInBackground();
    store_.WaitForWrites();
    EXPECT_EQ(OnDisk("kept"), 2);
    EXPECT_EQ(OnDisk("new"), 4);
}

TEST_F(StoredSettingsWriterTest, WithoutADatabaseTheValuesStayInMemory) {
    store_.Close();
    store_.SetInt("memory", 1);
    store_.FlushInBackground();
    store_.WaitForWrites();
    EXPECT_EQ(store_.GetInt("memory"), 1);
    EXPECT_FALSE(OnDisk("memory").has_value());
}

}  // namespace
}  // namespace engine
