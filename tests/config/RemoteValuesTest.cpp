/*
 * Follows remote values from the dependency check through fetch and activation to the reader, and
 * checks that the built-in values stay in force when a stage fails. The service's answer is a JSON
 * file, and the work moves on as frames run, so the tests compare the state before and after
 * RunFrames() or RunSeconds(). Fetching depends on FirebaseHelper being ready, and that readiness
 * is tested on its own at the end, through crash logging and quitting.
 */
#include "ConfigFixture.h"
#include "frame/EngineEventsHelper.h"

namespace {

using Zentro::FlexValues;

using RemoteValuesTest = ConfigFixture;

TEST_F(RemoteValuesTest, ActivatedRemoteValueOverridesTheDefaultAndRaisesUpdated) {
    UseRemoteFile(WriteFile("remote.json", R"({"game_mode": 1, "coefMax": 4, "levelup_enabled": false})"));
    auto defaults = MakeDefault(SAMPLE_DEFAULTS);
    auto remote = std::make_shared<Zentro::ValuesContainerFirebase>();
    FlexValues::Setup({defaults, remote});
    int updates = 0;
    auto connection = FlexValues::onUpdated().Connect([&] {
        ++updates;
        // Checked inside the listener, because after the event it would no longer show whether the
        // defaults or this reader came first.
        EXPECT_EQ(defaults->dictionaryLong["game_mode"], 1) << "the defaults refresh before the other readers";
    });
    EXPECT_FALSE(remote->loaded());
    // No frame has run since Setup(), so nothing has been fetched and the built-in 0 answers.
    EXPECT_EQ(FlexValues::GetLong("game_mode"), 0);

    RunFrames(10);
    EXPECT_TRUE(remote->loaded());
    EXPECT_TRUE(Zentro::ValuesContainerFirebase::updated);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(FlexValues::GetLong("game_mode"), 1);
    // The file holds the integer 4; reading it as a double has to work as well.
    EXPECT_DOUBLE_EQ(FlexValues::GetDouble("coefMax"), 4.0);
    EXPECT_FALSE(FlexValues::GetBool("levelup_enabled"));
    EXPECT_EQ(FlexValues::GetLong("dc_mode"), 2) << "keys the service was not sent keep the built-in value";
    // The keys come back in alphabetical order, not in the order of the file.
    EXPECT_EQ(remote->GetKeys(), (std::vector<std::string>{"coefMax", "game_mode", "levelup_enabled"}));
}

TEST_F(RemoteValuesTest, EmptyRemoteTextKeepsTheBuiltInText) {
    SetupWithRemote(SAMPLE_DEFAULTS, R"({"balance": ""})");
    EXPECT_EQ(FlexValues::GetString("balance"), "e;m");
}

struct KeyCase {
    const char* key;
    const char* remoteKey;
};

class RemoteKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(RemoteKeyTest, KeysAreTurnedIntoTheServicesForm) {
    EXPECT_EQ(Zentro::ValuesContainerFirebase::RemoteKey(GetParam().key), GetParam().remoteKey);
}

// A point becomes an underscore, while hyphens, spaces and other signs are dropped: "a b.c!d"
// loses the space and the "!" and ends as "ab_cd".
INSTANTIATE_TEST_SUITE_P(Keys, RemoteKeyTest,
                         ::testing::Values(KeyCase{"game_mode", "game_mode"},
                                           KeyCase{"UIStorePageVideo.countdowns", "UIStorePageVideo_countdowns"},
                                           KeyCase{"ads-seconds", "adsseconds"},
                                           KeyCase{"a b.c!d", "ab_cd"}));

TEST_F(RemoteValuesTest, PointAndHyphenKeysFindTheirRemoteValues) {
    // The file uses the converted names and the readers the original ones. Neither key is in the
    // sample defaults, so 12 and 9 can only come from the remote side.
    SetupWithRemote(SAMPLE_DEFAULTS, R"({"Pack_valueToCollect": 12, "adsseconds": 9})");
    EXPECT_EQ(FlexValues::GetLong("Pack.valueToCollect"), 12);
    EXPECT_EQ(FlexValues::GetLong("ads-seconds"), 9);
}

TEST_F(RemoteValuesTest, BrokenRemoteFileKeepsTheBuiltInValueAndLogsAnError) {
    // The text breaks off after a complete "game_mode" pair. The file is refused as a whole, so
    // even that readable 1 is not used.
    SetupWithRemote(SAMPLE_DEFAULTS, R"({"game_mode": 1, "dc_m)");
    EXPECT_EQ(FlexValues::GetLong("game_mode"), 0);
    EXPECT_FALSE(remote_->loaded());
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "RemoteConfig"));
}

TEST_F(RemoteValuesTest, RemoteTextOfTheWrongTypeGivesTheDefault) {
    // Neither text can be read as the type that is asked for, so 2 and true from the defaults
    // stay.
    SetupWithRemote(SAMPLE_DEFAULTS, R"({"dc_mode": "often", "levelup_enabled": "maybe"})");
    EXPECT_EQ(FlexValues::GetLong("dc_mode"), 2);
    EXPECT_TRUE(FlexValues::GetBool("levelup_enabled"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "dc_mode"));
}

TEST_F(RemoteValuesTest, WithoutUsableFoldersTheServiceNeverGetsReadyAndDefaultsStay) {
    // A plain file stands where the folder is expected, so no folder can be made beneath it. The
    // remote file itself is sound, which leaves the folders as the only cause of the failure.
    auto blocker = WriteFile("blocker", "a file where the data folder should be");
    auto settings = sdk::SdkSettings::InFolder(blocker);
    settings.remoteConfigPath = WriteFile("remote.json", R"({"game_mode": 1})");
    sdk::Configure(settings);
    auto defaults = MakeDefault(SAMPLE_DEFAULTS);
    auto remote = std::make_shared<Zentro::ValuesContainerFirebase>();
    FlexValues::Setup({defaults, remote});
    RunFrames(10);

    EXPECT_FALSE(Zentro::FirebaseHelper::isReady());
    EXPECT_FALSE(remote->loaded());
    EXPECT_EQ(FlexValues::GetLong("game_mode"), 0);
    EXPECT_TRUE(remote->GetKeys().empty());
    EXPECT_TRUE(LogContains(engine::LogLevel::Exception, "Could not resolve all Firebase dependencies: "));
}

TEST_F(RemoteValuesTest, ContainerMadeAfterReadinessFetchesAfterADelay) {
    Zentro::FirebaseHelper::isReady();  // first use starts the dependency check
    RunFrames(2);
    ASSERT_TRUE(Zentro::FirebaseHelper::isReady());
    UseRemoteFile(WriteFile("remote.json", R"({"game_mode": 1})"));
    auto remote = std::make_shared<Zentro::ValuesContainerFirebase>();
    FlexValues::Setup({MakeDefault(SAMPLE_DEFAULTS), remote});

    // A container made once the service is ready does not fetch at once: nothing is under way
    // after 0.05 s, and the values are in by 0.25 s.
    RunSeconds(0.05);
    EXPECT_FALSE(remote->fetchInFlight());
    RunSeconds(0.2);
    EXPECT_TRUE(remote->loaded());
    EXPECT_EQ(FlexValues::GetLong("game_mode"), 1);
}

TEST_F(RemoteValuesTest, ForceUpdateClearsLoadedAndFetchesAgain) {
    SetupWithRemote(SAMPLE_DEFAULTS, R"({"game_mode": 1})");
    ASSERT_TRUE(remote_->loaded());
    // Overwrites the file that SetupWithRemote() already pointed the SDK at, so no new
    // configuration is needed.
    WriteFile("remote.json", R"({"game_mode": 3})");
    remote_->ForceUpdate();
    // The flag drops within the call, before any frame runs, so a reader can tell that a new fetch
    // is still outstanding.
    EXPECT_FALSE(remote_->loaded());
    RunFrames(5);
    EXPECT_TRUE(remote_->loaded());
    EXPECT_EQ(FlexValues::GetLong("game_mode"), 3);
}

TEST_F(RemoteValuesTest, CrashlyticsLogReachesTheCrashLogOnceReady) {
    Zentro::FirebaseHelper::CrashlyticsLog("before ready");
    RunFrames(2);
    Zentro::FirebaseHelper::CrashlyticsLog("after ready");
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "before ready"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "after ready"));
    auto crashLog = ReadFile(dataDir() / "crash.log");
    // The early message is not kept for later: it stays out of the crash log even after the
    // service is ready, and only the engine log has it.
    EXPECT_EQ(crashLog.find("before ready"), std::string::npos);
    EXPECT_NE(crashLog.find("after ready"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(RemoteValuesTest, QuittingDisposesTheAppAndClearsReadiness) {
    Zentro::EngineEventsHelper::Init();
    Zentro::FirebaseHelper::isReady();
    RunFrames(2);
    // Taken before quitting, so the same object can still be asked afterwards whether it was
    // disposed.
    auto app = Zentro::FirebaseHelper::firebaseApp();
    ASSERT_TRUE(app);
    engine().Quit();
    Tick();
    EXPECT_FALSE(Zentro::FirebaseHelper::isReady());
    EXPECT_TRUE(app->disposed());
}

}  // namespace
