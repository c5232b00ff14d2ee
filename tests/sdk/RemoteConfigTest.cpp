/*
 * Checks the cycle of fetching and activating remote values, against files and against the
 * fixture's fake server. A fetch only brings values in; GetValue shows them once they are
 * activated, and a failed fetch leaves the active ones alone. FetchAndActivate does both steps and
 * drains the main-thread queue, while some tests make the calls themselves to look at the state in
 * between. Expiry, values kept across a Reset() and update listeners are covered as well.
 */
#include <optional>

#include "SdkFixture.h"

namespace {

using sdk::FetchResult;
using sdk::ValueSource;

class RemoteConfigTest : public SdkFixture {
protected:
    // Fetch with `expiry`, then activate when the fetch succeeded; returns the fetch.
    FetchResult FetchAndActivate(double expiry = 0) {
        std::optional<FetchResult> fetched;
        RemoteConfig().FetchAsync(expiry, [&](const FetchResult& result) {
            fetched = result;
            if (result.success) RemoteConfig().ActivateAsync([](bool) {});
        });
        EXPECT_FALSE(fetched) << "completions arrive through the main-thread queue, not inside the call";
        // Runs until the queue is empty, which covers both the fetch completion and whatever the
        // activation inside it queues. The lambda refers to a local, so it has to run before this
        // method returns.
        RunMainThread();
        EXPECT_TRUE(fetched);
        // If no completion came, a default result is returned, so the caller goes on to its own
        // checks instead of reading an empty optional.
        return fetched.value_or(FetchResult{});
    }
};

TEST_F(RemoteConfigTest, ActivatedFileValuesAreRemoteAndOthersDefault) {
    UseSettings(WriteFile("remote.json", R"({"game_mode": 1, "balance": "e;h", "levelup_enabled": true,
                                             "coefMax": 2.5, "cfg": {"a": [1, 2]}, "unset": null})").string());

    std::optional<bool> activated;
    RemoteConfig().FetchAsync(0, [&](const FetchResult& result) { ASSERT_TRUE(result.success); });
    RunMainThread();
    // The fetch has succeeded but nothing is activated yet, so the value still comes from the
    // defaults.
    EXPECT_EQ(RemoteConfig().GetValue("game_mode").source, ValueSource::Default) << "fetched is not yet active";

    RemoteConfig().ActivateAsync([&](bool value) { activated = value; });
    RunMainThread();
    EXPECT_EQ(activated, true);

    auto gameMode = RemoteConfig().GetValue("game_mode");
    EXPECT_EQ(gameMode.source, ValueSource::Remote);
    EXPECT_EQ(gameMode.LongValue(), 1);
    EXPECT_EQ(RemoteConfig().GetValue("balance").StringValue(), "e;h");
    EXPECT_TRUE(RemoteConfig().GetValue("levelup_enabled").BooleanValue());
    EXPECT_DOUBLE_EQ(RemoteConfig().GetValue("coefMax").DoubleValue(), 2.5);
    // Both sides are parsed, so the spacing of the text kept for a nested object doesn't matter.
    EXPECT_EQ(nlohmann::json::parse(RemoteConfig().GetValue("cfg").StringValue()), nlohmann::json::parse(R"({"a":[1,2]})"));
    // A null in the file counts as no value: the key reads as a default, just like dc_mode, which
    // the file lacks, and is absent from Keys() below.
    EXPECT_EQ(RemoteConfig().GetValue("unset").source, ValueSource::Default);
    EXPECT_EQ(RemoteConfig().GetValue("dc_mode").source, ValueSource::Default);
    EXPECT_EQ(RemoteConfig().Keys(), (std::vector<std::string>{"balance", "cfg", "coefMax", "game_mode", "levelup_enabled"}));
}

// One way for the second fetch to go wrong, with the error it must report.
struct FailureCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::optional<std::string> fileText;  // none: no file at the configured path
    bool reachable;
    // When false the path is empty and, as no server root is set either, the fetch has nowhere to
    // go.
    bool configureFile;
    int errorCode;
    bool errorLogged;
};

class RemoteConfigFailureTest : public RemoteConfigTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RemoteConfigFailureTest, FailedFetchKeepsTheActiveValues) {
    const auto& param = GetParam();
    // The active value is 1, while the bad sources that mention game_mode hold 2, so a value that
    // slipped through would show.
    UseSettings(WriteFile("good.json", R"({"game_mode": 1})").string());
    ASSERT_TRUE(FetchAndActivate().success);

    std::string path = (folder_ / "bad.json").string();
    if (param.fileText) WriteFile("bad.json", *param.fileText);
    UseSettings(param.configureFile ? path : "");
    // Set only after the good fetch, because being unreachable fails a fetch from a file too, as
    // the Offline case shows.
    reachable_ = param.reachable;

    auto result = FetchAndActivate();
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.errorCode, param.errorCode);
    EXPECT_EQ(RemoteConfig().GetValue("game_mode").LongValue(), 1);
    EXPECT_EQ(RemoteConfig().GetValue("game_mode").source, ValueSource::Remote);
    EXPECT_EQ(Logged(engine::LogLevel::Error, "RemoteConfig"), param.errorLogged);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteConfigFailureTest,
    ::testing::Values(
        FailureCase{"MissingFile", std::nullopt, true, true, sdk::RemoteConfig::ERROR_BAD_DATA, true},
        FailureCase{"TruncatedJson", std::string(R"({"game_mode": 2, "ba)"), true, true, sdk::RemoteConfig::ERROR_BAD_DATA, true},
        FailureCase{"NotAnObject", std::string("[2, 3]"), true, true, sdk::RemoteConfig::ERROR_BAD_DATA, true},
        FailureCase{"EmptyFile", std::string(""), true, true, sdk::RemoteConfig::ERROR_BAD_DATA, true},
        FailureCase{"Offline", std::string(R"({"game_mode": 2})"), false, true, sdk::RemoteConfig::ERROR_UNREACHABLE, true},
        FailureCase{"NoSource", std::nullopt, true, false, sdk::RemoteConfig::ERROR_NO_SOURCE, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteConfigTest, ZeroExpiryRereadsTheSourceAndLongerExpiryReusesTheFetch) {
    auto path = WriteFile("remote.json", R"({"game_mode": 1})");
    UseSettings(path.string());
    ASSERT_TRUE(FetchAndActivate(0).success);

    WriteFile("remote.json", R"({"game_mode": 2})");
    ASSERT_TRUE(FetchAndActivate(0).success);
    EXPECT_EQ(RemoteConfig().GetValue("game_mode").LongValue(), 2);

    // The file now says 3, but the fetch of 2 is younger than the expiry of 3600, so this one
    // succeeds without reading the file and 2 stays active.
    WriteFile("remote.json", R"({"game_mode": 3})");
    ASSERT_TRUE(FetchAndActivate(3600).success);
    EXPECT_EQ(RemoteConfig().GetValue("game_mode").LongValue(), 2) << "a fresh fetch within the expiry is reused";
}

TEST_F(RemoteConfigTest, ActivationWithNothingFetchedReportsFalse) {
    std::optional<bool> activated;
    RemoteConfig().ActivateAsync([&](bool value) { activated = value; });
    RunMainThread();
    // Compared as an optional, so a callback that never ran (empty) fails here as well as one that
    // reported true.
    EXPECT_EQ(activated, false);
}

TEST_F(RemoteConfigTest, ActivatedValuesAreKeptForTheNextRun) {
    UseSettings(WriteFile("remote.json", R"({"dc_mode": 1})").string());
    ASSERT_TRUE(FetchAndActivate().success);

    // Reset() plays the next run: the value must now come from the active file under data/cache.
    // Damaging that file below and resetting again gives the default and a logged error.
    RemoteConfig().Reset();
    EXPECT_EQ(RemoteConfig().GetValue("dc_mode").source, ValueSource::Remote);
    EXPECT_EQ(RemoteConfig().GetValue("dc_mode").LongValue(), 1);

    std::ofstream(folder_ / "data" / "cache" / sdk::RemoteConfig::ACTIVE_FILE_NAME, std::ios::trunc) << "{\"dc_";
    RemoteConfig().Reset();
    EXPECT_EQ(RemoteConfig().GetValue("dc_mode").source, ValueSource::Default);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "activated values"));
}

TEST_F(RemoteConfigTest, ServerRootIsAskedWhenNoFileIsGiven) {
    // An empty file path makes the fetch turn to the server root. Nothing connects to this
    // address, since the fixture's transport gives the answer.
    UseSettings("", "http://127.0.0.1:9");
    serverAnswer_ = {true, R"({"game_mode": 1})"};
    ASSERT_TRUE(FetchAndActivate().success);
    EXPECT_EQ(requestedUrls_, std::vector<std::string>{"http://127.0.0.1:9/remoteConfig"});
    EXPECT_EQ(RemoteConfig().GetValue("game_mode").LongValue(), 1);

    // An answer that arrives but isn't JSON is bad data, while a request that fails counts as
    // unreachable. Neither disturbs the active 1.
    serverAnswer_ = {true, "<html>not json</html>"};
    EXPECT_EQ(FetchAndActivate().errorCode, sdk::RemoteConfig::ERROR_BAD_DATA);
    serverAnswer_ = {false, ""};
    EXPECT_EQ(FetchAndActivate().errorCode, sdk::RemoteConfig::ERROR_UNREACHABLE);
    EXPECT_EQ(RemoteConfig().GetValue("game_mode").LongValue(), 1);
}

TEST_F(RemoteConfigTest, UpdateListenersHearChangedKeysOrTheError) {
    auto path = WriteFile("remote.json", R"({"a": 1, "b": 2})");
    UseSettings(path.string());
    ASSERT_TRUE(FetchAndActivate().success);

    // Listening starts after the first activation, so the first update compares {a:1, b:2} with
    // {a:1, b:3, c:4}: b changed, c is new and a is left out.
    std::vector<sdk::ConfigUpdate> updates;
    int id = RemoteConfig().AddConfigUpdateListener([&](const sdk::ConfigUpdate& update) { updates.push_back(update); });
    WriteFile("remote.json", R"({"a": 1, "b": 3, "c": 4})");
    FetchAndActivate();
    WriteFile("remote.json", "broken");
    FetchAndActivate();
    RemoteConfig().RemoveConfigUpdateListener(id);
    // The file is still broken, so a listener that was still registered would hear a third update;
    // the size of 2 below shows it is gone.
    FetchAndActivate();

    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].updatedKeys, (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(updates[0].errorCode, 0);
    EXPECT_EQ(updates[1].errorCode, sdk::RemoteConfig::ERROR_BAD_DATA);
}

}  // namespace
