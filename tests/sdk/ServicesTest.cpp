/*
 * Checks the smaller SDK services by what they leave behind: lines in the event and crash files,
 * messages in the captured log, and the status the dependency check reports. The fixture points
 * their settings at a folder of the test's own, so the files can be read back from there.
 */
#include <optional>

#include "SdkFixture.h"
#include "sdk/Analytics.h"
#include "sdk/App.h"
#include "sdk/CrashReport.h"
#include "sdk/EventLog.h"

namespace {

using ServicesTest = SdkFixture;

TEST_F(ServicesTest, EventLogWritesOneObjectPerLineWithStampSdkAndCall) {
    // A pinned clock makes the time stamp in the line predictable. The log is shared, so the clock
    // is taken away again before the checks.
    sdk::EventLog::Shared().SetClock([] { return int64_t{1700000000123}; });
    sdk::Analytics::LogEvent("level_start", {{"level", 3}});
    sdk::Analytics::SetUserProperty("theme", "classic");
    sdk::EventLog::Shared().SetClock({});

    std::ifstream in(folder_ / "data" / "events.jsonl");
    std::string first;
    std::getline(in, first);
    // rfind from position 0 matches only at the start of the line. Comparing raw text also fixes
    // the order of the first three fields, which the parsed lines below can't show.
    EXPECT_EQ(first.rfind(R"({"t":1700000000123,"sdk":"analytics","call":"LogEvent")", 0), 0u) << first;

    auto lines = sdk::EventLog::ReadFile(folder_ / "data" / "events.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "level_start");
    EXPECT_EQ(lines[0]["params"]["level"], 3);
    EXPECT_EQ(lines[1]["call"], "SetUserProperty");
    EXPECT_EQ(lines[1]["value"], "classic");
}

TEST_F(ServicesTest, EventLogThatCannotWriteLogsOnceAndGoesOn) {
    WriteFile("blocker", "a file where a folder is needed");
    // The parent is a plain file, so the log can't be created beneath it. The second event shows
    // that calls go on after a failed write.
    sdk::EventLog::Shared().Open(folder_ / "blocker" / "events.jsonl");
    sdk::Analytics::LogEvent("a");
    sdk::Analytics::LogEvent("b");
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "EventLog: cannot write"));
}

TEST_F(ServicesTest, CrashReportAppendsLinesToCrashLog) {
    sdk::CrashReport::Log("first");
    sdk::CrashReport::Log("second");
    std::ifstream in(folder_ / "data" / "crash.log");
    std::string a, b;
    std::getline(in, a);
    std::getline(in, b);
    // The leading space requires something before the message on its line.
    EXPECT_NE(a.find(" first"), std::string::npos);
    EXPECT_NE(b.find(" second"), std::string::npos);
}

TEST_F(ServicesTest, DependenciesAreAvailableWhenTheFoldersAreUsable) {
    std::optional<sdk::DependencyStatus> status;
    sdk::App::CheckAndFixDependenciesAsync([&](sdk::DependencyStatus s) { status = s; });
    EXPECT_FALSE(status);
    RunMainThread();
    EXPECT_EQ(status, sdk::DependencyStatus::Available);
    auto app = sdk::App::DefaultInstance();
    ASSERT_TRUE(app);
    sdk::App::DisposeDefault();
    EXPECT_TRUE(app->disposed());
}

TEST_F(ServicesTest, DependenciesAreUnavailableWhenTheDataFolderIsAFile) {
    auto blocker = WriteFile("blocker", "x");
    // The data folder's path is taken by a plain file, so it can't serve as a folder; the check
    // reports that and no default app exists afterwards.
    sdk::Configure(sdk::SdkSettings::InFolder(blocker));
    std::optional<sdk::DependencyStatus> status;
    sdk::App::CheckAndFixDependenciesAsync([&](sdk::DependencyStatus s) { status = s; });
    RunMainThread();
    EXPECT_EQ(status, sdk::DependencyStatus::UnavailableOther);
    EXPECT_FALSE(sdk::App::DefaultInstance());
}

}  // namespace
