/*
 * Exercises a key-value store that keeps its values in memory and writes them to an SQLite file on
 * Flush or Close. Most tests set values through one store, let it close and read them back through
 * a second one on the same folder, so that what is compared came from the disk. Others damage,
 * lock or fill the file through sqlite3 itself, and the last one kills a writing child process
 * mid-flush. The fixture gives each test its own folder and collects logged errors, which show
 * whether a problem was reported.
 */
#include "engine/StoredSettings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class StoredSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs in parallel processes out of each other's
        // folders. The folder is only cleared here, not created, so tests that place a file before
        // Open must create it themselves.
        folder_ = fs::temp_directory_path() /
                  ("stored-settings-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        // The sink captures this fixture by pointer, so TearDown has to put the previous one back
        // before the fixture is destroyed.
        previousSink_ = Log::SetCapture([this](LogLevel level, std::string_view message) {
            if (level >= LogLevel::Error) errors_.emplace_back(message);
        });
        Log::SetEcho(false);
    }

    void TearDown() override {
        Log::SetCapture(previousSink_);
        Log::SetEcho(true);
        fs::remove_all(folder_);
    }

    fs::path File() const { return folder_ / "settings.sqlite3"; }

    // Collects the files whose names carry the marker of a store moved aside. A folder that was
    // never created counts as holding none, because iterating over it would throw.
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> found;
        if (!fs::exists(folder_)) return found;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos) found.push_back(entry.path());
        }
        return found;
    }

    // Runs one statement with the sqlite3 library directly, as an inspecting player would.
    void Sql(const std::string& statement) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        int rc = sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error);
        // The message is copied before sqlite3_free releases it, and the connection is closed
        // before the assertion can return early, so a failing statement leaves no open handle or
        // lock behind.
        std::string message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }

    fs::path folder_;
    std::vector<std::string> errors_;
    Log::Sink previousSink_;
};

TEST_F(StoredSettingsTest, EveryKindSurvivesAReopenExactly) {
    const std::string unicode = "Привет, 世界 🎲";
    // The explicit length is needed: built from the bare literal, the string would end at the NUL
    // and hold only "a".
    const std::string withNul("a\0b", 3);
    {
        StoredSettings store;
        ASSERT_TRUE(store.Open(folder_));
        store.SetInt("int.max", std::numeric_limits<int64_t>::max());
        store.SetInt("int.min", std::numeric_limits<int64_t>::min());
        store.SetInt("int.zero", 0);
        store.SetFloat("float.third", 1.0 / 3.0);
        store.SetFloat("float.tiny", std::numeric_limits<double>::denorm_min());
        store.SetFloat("float.negzero", -0.0);
        store.SetFloat("float.inf", std::numeric_limits<double>::infinity());
        store.SetString("text.empty", "");
        store.SetString("text.unicode", unicode);
        store.SetString("text.nul", withNul);
        store.SetString(unicode, "key is unicode");
        ASSERT_TRUE(store.Flush());
    }
    StoredSettings store;
    ASSERT_TRUE(store.Open(folder_));
    EXPECT_EQ(store.GetInt("int.max"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(store.GetInt("int.min"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(store.KindOf("int.zero"), StoredSettings::Kind::Integer);
    EXPECT_EQ(store.GetFloat("float.third"), 1.0 / 3.0);
    EXPECT_EQ(store.GetFloat("float.tiny"), std::numeric_limits<double>::denorm_min());
    // Negative zero compares equal to zero, so only the sign bit tells whether it survived. The
    // positive fallback makes a missing key fail as well.
    EXPECT_TRUE(std::signbit(store.GetFloat("float.negzero", 1.0)));
    EXPECT_EQ(store.GetFloat("float.inf"), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(store.HasKey("text.empty"));
    EXPECT_EQ(store.KindOf("text.empty"), StoredSettings::Kind::Text);
    // The fallback differs from the stored value, which separates an empty text from an absent
    // one.
    EXPECT_EQ(store.GetString("text.empty", "fallback"), "");
    EXPECT_EQ(store.GetString("text.unicode"), unicode);
    EXPECT_EQ(store.GetString("text.nul"), withNul);
    EXPECT_EQ(store.GetString(unicode), "key is unicode");
    // Three integers, four floats and four texts, one of them under the unicode key.
    EXPECT_EQ(store.Keys().size(), 11u);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(StoredSettingsTest, TheFileIsOnePlainPrefsTable) {
    {
        StoredSettings store;
        ASSERT_TRUE(store.Open(folder_));
        store.SetInt("a", 7);
        store.SetFloat("b", 2.5);
        store.SetString("c", "x");
        ASSERT_TRUE(store.Flush());
    }
    // Closed, the store is the one file: a copy of it alone holds every value.
    for (const char* side : {"-journal", "-wal", "-shm"}) EXPECT_FALSE(fs::exists(File().string() + side)) << side;
    // Copying only the main file proves that nothing still sits in a side file: rows left in a
    // write-ahead log would be absent from the copy.
    const fs::path copy = folder_ / "copy.sqlite3";
    fs::copy_file(File(), copy);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* row = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, kind, typeof(value) FROM prefs ORDER BY key", -1, &row, nullptr),
              SQLITE_OK);
    std::vector<std::string> rows;
    while (sqlite3_step(row) == SQLITE_ROW) {
        rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(row, 0))) + " " +
                       std::to_string(sqlite3_column_int(row, 1)) + " " +
                       reinterpret_cast<const char*>(sqlite3_column_text(row, 2)));
    }
    sqlite3_finalize(row);
    sqlite3_close(db);
    // Pins the stored form: kind 0 goes with an SQLite integer, 1 with a real and 2 with text.
    // Changing these numbers would break files already written.
    EXPECT_EQ(rows, (std::vector<std::string>{"a 0 integer", "b 1 real", "c 2 text"}));
}

TEST_F(StoredSettingsTest, ReadsConvertOnlyWhenExact) {
    StoredSettings store;  // never opened: works in memory
    store.SetInt("int", 42);
    // 2^53 + 1 is 9007199254740993, the first positive integer a double cannot hold. Reading it as
    // a float must therefore give the fallback, while 42 converts exactly.
    store.SetInt("huge", (int64_t{1} << 53) + 1);
    store.SetFloat("float", 2.0);
    store.SetString("text", "42");
    // One row per key with the result expected from each getter. The fallbacks -1, -1.0 and "fb"
    // differ from every stored value, so seeing one means the read was refused.
    struct Case {
        const char* key;
        int64_t asInt;
        double asFloat;
        std::string asText;
    };
    const Case cases[] = {
        {"int", 42, 42.0, "fb"},
        {"huge", (int64_t{1} << 53) + 1, -1.0, "fb"},
        {"float", -1, 2.0, "fb"},
        {"text", -1, -1.0, "42"},
        {"missing", -1, -1.0, "fb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(store.GetFloat(c.key, -1.0), c.asFloat);
        EXPECT_EQ(store.GetString(c.key, "fb"), c.asText);
    }
    // A set replaces the kind along with the value, so the integer 42 is no longer readable.
    store.SetString("int", "now text");
    EXPECT_EQ(store.KindOf("int"), StoredSettings::Kind::Text);
    EXPECT_EQ(store.GetInt("int", -1), -1);
}

TEST_F(StoredSettingsTest, NanIsRefusedAndTheOldValueKept) {
    StoredSettings store;
    store.SetFloat("f", 1.5);
    store.SetFloat("f", std::nan(""));
    EXPECT_EQ(store.GetFloat("f"), 1.5);
}

TEST_F(StoredSettingsTest, DeletionsReachTheDiskOnlyWithAFlush) {
    {
        StoredSettings store;
        ASSERT_TRUE(store.Open(folder_));
        for (const char* key : {"a", "b", "c"}) store.SetInt(key, 1);
        // The keys must be on disk first, otherwise the deletions below would only cancel pending
        // sets and no row would have to be removed.
        ASSERT_TRUE(store.Flush());
        store.DeleteKey("a");
        EXPECT_FALSE(store.HasKey("a"));
        ASSERT_TRUE(store.Flush());
        store.DeleteAll();
        store.SetInt("after", 2);  // written after the clear, so it must survive it
        EXPECT_EQ(store.Keys(), std::vector<std::string>{"after"});
        ASSERT_TRUE(store.Flush());
    }
    StoredSettings store;
    ASSERT_TRUE(store.Open(folder_));
    EXPECT_EQ(store.Keys(), std::vector<std::string>{"after"});
}

TEST_F(StoredSettingsTest, CloseFlushesPendingChanges) {
    {
        StoredSettings store;
        ASSERT_TRUE(store.Open(folder_));
        // No Flush follows: leaving the scope destroys the store, and that alone has to write the
        // value.
        store.SetInt("pending", 5);
    }
    StoredSettings store;
    ASSERT_TRUE(store.Open(folder_));
    EXPECT_EQ(store.GetInt("pending"), 5);
}

TEST_F(StoredSettingsTest, AFailedFlushKeepsChangesForTheNextOne) {
    StoredSettings store;
    ASSERT_TRUE(store.Open(folder_));
    store.SetInt("kept", 1);
    ASSERT_TRUE(store.Flush());

    // Another connection holds the write lock, so the flush cannot commit.
    sqlite3* blocker = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &blocker), SQLITE_OK);
    // An exclusive transaction keeps other connections from writing until the ROLLBACK below, so
    // the store's flush has to fail.
    ASSERT_EQ(sqlite3_exec(blocker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.SetInt("kept", 2);
    store.SetInt("new", 3);
    EXPECT_FALSE(store.Flush());
    EXPECT_FALSE(errors_.empty());
    store.SetInt("new", 4);  // newer than the failed flush's copy
    sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(blocker);

    // The retry must merge two sources: "kept" comes back from the failed flush with 2, while for
    // "new" the later 4 has to win over the 3 that flush carried.
    ASSERT_TRUE(store.Flush());
    store.Close();
    StoredSettings reopened;
    ASSERT_TRUE(reopened.Open(folder_));
    EXPECT_EQ(reopened.GetInt("kept"), 2);
    EXPECT_EQ(reopened.GetInt("new"), 4);
}

TEST_F(StoredSettingsTest, AGarbageFileIsMovedAsideAndAFreshStoreUsed) {
    fs::create_directories(folder_);
    // 4096 bytes of 'z' lack the SQLite header, so the file cannot be taken for a database.
    const std::string garbage(4096, 'z');
    std::ofstream(File(), std::ios::binary) << garbage;

    StoredSettings store;
    EXPECT_TRUE(store.Open(folder_));
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_FALSE(errors_.empty());
    auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream kept(aside[0], std::ios::binary);
    // The file moved aside must hold the original bytes, so whatever was in it can still be
    // recovered.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), garbage);

    store.SetInt("fresh", 1);
    ASSERT_TRUE(store.Flush());
    store.Close();
    StoredSettings reopened;
    ASSERT_TRUE(reopened.Open(folder_));
    EXPECT_EQ(reopened.GetInt("fresh"), 1);
}

TEST_F(StoredSettingsTest, AForeignPrefsTableIsMovedAsideNotDropped) {
    fs::create_directories(folder_);
    // A valid database whose prefs table has other columns. It opens without an error from SQLite,
    // so the store has to look at the table's shape to notice that it is not its own.
    Sql("CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('x', 'y');");
    StoredSettings store;
    EXPECT_TRUE(store.Open(folder_));
    EXPECT_EQ(AsideFiles().size(), 1u);
}

TEST_F(StoredSettingsTest, BadRowsAreSkippedAndGoodOnesKept) {
    {
        StoredSettings store;
        ASSERT_TRUE(store.Open(folder_));
        store.SetInt("good", 9);
        ASSERT_TRUE(store.Flush());
    }
    // Three rows the store would not write itself: a text value under the integer kind, a kind
    // outside 0 to 2, and the whole number 3 under the float kind. The first two are skipped,
    // while the third has an exact float value and is kept as 3.0.
    Sql("INSERT INTO prefs VALUES('int-as-text', 0, 'seven');"
        "INSERT INTO prefs VALUES('unknown-kind', 5, 1);"
        "INSERT INTO prefs VALUES('float-from-shell', 1, 3);");
    StoredSettings store;
    ASSERT_TRUE(store.Open(folder_));
    EXPECT_EQ(store.GetInt("good"), 9);
    EXPECT_FALSE(store.HasKey("int-as-text"));
    EXPECT_FALSE(store.HasKey("unknown-kind"));
    EXPECT_EQ(store.KindOf("float-from-shell"), StoredSettings::Kind::Float);
    EXPECT_EQ(store.GetFloat("float-from-shell"), 3.0);
    // Single bad rows are no reason to set the whole file aside, which would lose "good" too.
    EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(StoredSettingsTest, AnUnusableFolderLeavesAWorkingMemoryStore) {
    fs::create_directories(folder_);
    // A regular file stands where the store expects a folder, so no database can be created below
    // it.
    std::ofstream(folder_ / "file") << "x";
    StoredSettings store;
    EXPECT_FALSE(store.Open(folder_ / "file"));
    EXPECT_FALSE(store.IsOpen());
    EXPECT_FALSE(errors_.empty());
    store.SetString("k", "v");
    EXPECT_EQ(store.GetString("k"), "v");
    // Flush reports failure without a database, so a caller can tell that the value lives only in
    // memory.
    EXPECT_FALSE(store.Flush());
}

TEST_F(StoredSettingsTest, ConcurrentWritersAndFlushesLoseNothing) {
    StoredSettings store;
    ASSERT_TRUE(store.Open(folder_));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&store, t] {
            for (int i = 0; i < 200; ++i) {
                store.SetInt("t" + std::to_string(t) + "." + std::to_string(i), i);
                // Each thread flushes at i = 0, 50, 100 and 150, so sets from the other threads
                // arrive while a flush is running. One that is lost between the pending changes
                // and the flush's copy would leave fewer than 4 * 200 = 800 keys.
                if (i % 50 == 0) store.Flush();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    ASSERT_TRUE(store.Flush());
    store.Close();
    StoredSettings reopened;
    ASSERT_TRUE(reopened.Open(folder_));
    EXPECT_EQ(reopened.Keys().size(), 800u);
    EXPECT_EQ(reopened.GetInt("t3.199"), 199);
}

// The child writes generation g to every key, flushes, and reports g on the pipe.
[[noreturn]] void WriteGenerationsForever(const fs::path& folder, int reportFd, int keyCount) {
    StoredSettings store;
    // _exit ends the forked child without running the exit handlers and destructors it inherited
    // from the test process. Each failure has its own code, which the parent prints.
    if (!store.Open(folder)) ::_exit(2);
    for (int64_t generation = 1;; ++generation) {
        for (int k = 0; k < keyCount; ++k) store.SetInt("key." + std::to_string(k), generation);
        store.SetString("note", "generation " + std::to_string(generation));
        if (!store.Flush()) ::_exit(3);
        char tick = 1;
        // The byte goes out only after Flush has succeeded, so each one the parent counts stands
        // for a generation that must be on disk.
        if (::write(reportFd, &tick, 1) != 1) ::_exit(4);
    }
}

// Each round forks a writer, kills it at a varying moment and opens what it left. The file must
// hold exactly one generation across all keys, neither older than the last one reported nor mixed
// with the next.
TEST_F(StoredSettingsTest, AKilledFlushLeavesOneWholeGeneration) {
    constexpr int kKeys = 300;
    std::mt19937 random(12345);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            WriteGenerationsForever(folder_, fds[1], kKeys);
        }
        ::close(fds[1]);
        // Kill after a varying number of completed flushes plus a varying spin,
        // so the signal lands anywhere inside the next transaction.
        int64_t acknowledged = 0;
        // Between 1 and 4 flushes, so at least one generation of this round is on disk. The child
        // starts again at 1 on the folder of the round before, whose values must be overwritten by
        // then.
        const int wanted = 1 + static_cast<int>(random() % 4);
        char tick;
        while (acknowledged < wanted && ::read(fds[0], &tick, 1) == 1) ++acknowledged;
        // Volatile keeps the compiler from removing the delay loop.
        volatile uint32_t sink = 0;
        for (uint32_t spin = random() % 3000000; spin > 0; --spin) sink = spin;
        (void)sink;
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        while (::read(fds[0], &tick, 1) == 1) ++acknowledged;
        ::close(fds[0]);
        // The child must have died from the signal. An ordinary exit means a step in the writer
        // failed, and its code tells which.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);

        StoredSettings store;
        ASSERT_TRUE(store.Open(folder_));
        int64_t generation = store.GetInt("key.0", -1);
        EXPECT_GE(generation, acknowledged) << "a reported flush was lost";
        // A kill between a commit and its byte leaves one generation more than was counted: with 3
        // bytes read, the file may hold 3 or 4.
        EXPECT_LE(generation, acknowledged + 1);
        int mixed = 0;
        // Counts the keys that disagree with key.0. A missing key reads as -1 and counts too.
        for (int k = 0; k < kKeys; ++k) mixed += store.GetInt("key." + std::to_string(k), -1) != generation;
        EXPECT_EQ(mixed, 0);
        EXPECT_EQ(store.GetString("note"), "generation " + std::to_string(generation));
        EXPECT_TRUE(AsideFiles().empty());
        // After the fork the child fills its own copy of errors_, so this list speaks only for the
        // parent's opening of the file.
        EXPECT_TRUE(errors_.empty());
    }
}

}  // namespace
}  // namespace engine
