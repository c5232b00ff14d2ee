/*
 * Exercises FlexValues as the single front of an ordered list of containers: which one answers,
 * what the caller's default does, how forced defaults bypass later containers, and how update
 * events are passed on. The sample defaults supply the built-in values, and StubContainer takes
 * the place of a later container wherever a test has to steer answers, failures or events. The
 * last part covers typed objects, parsed on demand or ahead of time on a worker thread. FlexValues
 * is static, so the tests rely on the fixture's reset between them.
 */
#include <chrono>
#include <stdexcept>
#include <thread>

#include "ConfigFixture.h"
#include "TestRecords.h"

namespace {

using Zentro::FlexValues;
using Zentro::JsonUtil;

// A container with values of its own that may be told to fail.
class StubContainer : public Zentro::IValuesContainer {
public:
    engine::AtomicEvent<void()>& onUpdated() override { return updated; }
    bool loaded() const override { return true; }
    int64_t GetLong(std::string_view key, int64_t defaultValue) override {
        if (fail) throw std::runtime_error("stub failure");
        // Handing back the caller's default is how a container shows it has no value; the answer
        // of an earlier container then stands.
        return key == "game_mode" ? 7 : defaultValue;
    }
    double GetDouble(std::string_view, double defaultValue) override { return defaultValue; }
    std::string GetString(std::string_view key, std::string_view defaultValue) override {
        // Returned even while empty, so a test can see how an empty text from a later container is
        // treated.
        return key == "balance" ? text : std::string(defaultValue);
    }
    bool GetBool(std::string_view, bool defaultValue) override { return defaultValue; }
    // Notes each call, repeats included, so a test can count how often a key was passed on.
    void MapKeyToType(const Zentro::FlexObjectType&, std::string_view key) override { mapped.emplace_back(key); }
    std::any GetObjectOfType(std::string_view, JsonUtil::SerializerMode, const Zentro::FlexObjectType&) override {
        return {};
    }
    std::vector<std::string> GetKeys() override { return {}; }

    engine::AtomicEvent<void()> updated;
    bool fail = false;
    std::string text;
    std::vector<std::string> mapped;
};

using FlexValuesTest = ConfigFixture;

TEST_F(FlexValuesTest, BuiltInValuesAnswerAndMissingKeysGiveTheCallersDefault) {
    FlexValues::Setup({MakeDefault(SAMPLE_DEFAULTS)});
    EXPECT_EQ(FlexValues::GetLong("dc_mode"), 2);
    EXPECT_DOUBLE_EQ(FlexValues::GetDouble("coefMax"), 2.5);
    EXPECT_EQ(FlexValues::GetString("balance"), "e;m");
    EXPECT_TRUE(FlexValues::GetBool("levelup_enabled"));
    // The default is a nested object in the data, yet it is read as text and has to parse back to
    // the same content.
    EXPECT_EQ(nlohmann::json::parse(FlexValues::GetString("cfg_easy"))["tower"][0]["sp"], 0.1);

    EXPECT_EQ(FlexValues::GetLong("ads_auto_reward_seconds", 30), 30);
    // Without a default from the caller, a missing text is empty and, below, a missing bool is
    // false.
    EXPECT_EQ(FlexValues::GetString("almedia_offer"), "");
    EXPECT_FALSE(FlexValues::GetBool("cmp_decline_test"));
    EXPECT_DOUBLE_EQ(FlexValues::GetDouble("timeBetweenAds", 4.5), 4.5);
}

TEST_F(FlexValuesTest, LaterContainersWinAndAFailingOneIsSkipped) {
    auto stub = std::make_shared<StubContainer>();
    FlexValues::Setup({MakeDefault(SAMPLE_DEFAULTS), stub});
    // Both containers know this key, the defaults with 0 and the stub with 7; the later one in the
    // list decides.
    EXPECT_EQ(FlexValues::GetLong("game_mode"), 7);

    stub->text = "";
    EXPECT_EQ(FlexValues::GetString("balance"), "e;m") << "an empty text never hides the built-in one";
    stub->text = "h";
    EXPECT_EQ(FlexValues::GetString("balance"), "h");

    stub->fail = true;
    // The caller's default is 5 so that the cases can be told apart: 7 would come from the stub, 5
    // from nobody, and 0 from the built-in data.
    EXPECT_EQ(FlexValues::GetLong("game_mode", 5), 0) << "the built-in value stays when the later container fails";
    EXPECT_TRUE(LogContains(engine::LogLevel::Exception, "stub failure"));
}

TEST_F(FlexValuesTest, ForcedDefaultsAnswerFromTheDefaultDataOnly) {
    auto defaults = MakeDefault(SAMPLE_DEFAULTS);
    auto stub = std::make_shared<StubContainer>();
    stub->text = "h";
    FlexValues::Setup({defaults, stub});
    defaults->dictionaryLong["dc_mode"] = 1;  // as a cached remote value would

    // The assignment above changed only the live dictionary. A forced read goes to the original
    // data and gives 2, while the plain read at the end gives 1.
    EXPECT_EQ(FlexValues::GetLong("dc_mode", 0, true), 2);
    EXPECT_EQ(FlexValues::GetString("balance", "", true), "e;m");
    EXPECT_EQ(FlexValues::GetLong("game_mode", 0, true), 0) << "containers after the defaults are not asked";
    // The flag must be off again after a forced read, or the plain read that follows would still
    // give 2.
    EXPECT_FALSE(defaults->forceDefault);
    EXPECT_EQ(FlexValues::GetLong("dc_mode"), 1);
}

TEST_F(FlexValuesTest, SetupTwiceLeavesOneForwardingListenerPerContainer) {
    auto stub = std::make_shared<StubContainer>();
    // Mapped before there is a container: the mapping is remembered and passed on at every
    // Setup(), which is why the stub ends up with the key twice.
    FlexValues::MapKeyToType<BalanceRecord>("cfg_easy");
    FlexValues::Setup({stub});
    FlexValues::Setup({stub});
    int raised = 0;
    auto connection = FlexValues::onUpdated().Connect([&] { ++raised; });

    stub->updated.Invoke();
    // Had the second Setup() added a listener without removing the first, one update would be
    // counted twice.
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(stub->updated.size(), 1u);
    EXPECT_EQ(stub->mapped, (std::vector<std::string>{"cfg_easy", "cfg_easy"}));

    FlexValues::Setup({});
    stub->updated.Invoke();
    EXPECT_EQ(raised, 1) << "a container left out no longer raises the event";
}

TEST_F(FlexValuesTest, ObjectsParseFromTheTextAndEmptyOrBrokenTextGivesNone) {
    FlexValues::Setup({MakeDefault(SAMPLE_DEFAULTS)});
    auto balance = FlexValues::GetObject<BalanceRecord>("cfg_easy", JsonUtil::SerializerMode::Fast);
    ASSERT_TRUE(balance);
    ASSERT_EQ(balance->figures.size(), 1u);
    EXPECT_EQ(balance->figures[0].n, "Single");
    EXPECT_EQ(balance->figures[0].w, 3);
    EXPECT_FLOAT_EQ(balance->tower[0].sp, 0.1f);

    // An empty object counts as no value, the same as a missing key, so the caller does not get a
    // record filled with defaults.
    EXPECT_FALSE(FlexValues::GetObject<BalanceRecord>("empty_object", JsonUtil::SerializerMode::Fast));
    EXPECT_FALSE(FlexValues::GetObject<BalanceRecord>("no_such_key", JsonUtil::SerializerMode::Fast));
    // Broken text does not throw at the caller: the result is empty and the reason goes to the
    // log.
    EXPECT_FALSE(FlexValues::GetObject<BalanceRecord>("broken_json", JsonUtil::SerializerMode::Default));
    EXPECT_TRUE(LogContains(engine::LogLevel::Exception,
                            "Default value for JSON property broken_json can't be parsed, reason: "));
}

TEST_F(FlexValuesTest, MappedKeysAreParsedInTheBackgroundAndDeliveredOnTheMainThread) {
    SetupWithRemote(SAMPLE_DEFAULTS, R"({"cfg_easy": {"figures": [{"n": "Domino", "w": 2, "l": -1}]}})");
    auto& defaults = dynamic_cast<Zentro::ValuesContainerDefault&>(*FlexValues::containers()[0]);
    // Drops objects parsed earlier, so that the loop below can end only on one delivered after
    // this point.
    defaults.dictionaryObject.clear();
    FlexValues::MapKeyToType<BalanceRecord>("cfg_easy");
    EXPECT_TRUE(remote_->mappedTypes.contains("cfg_easy"));

    // Waits for the worker thread, not for game time: each tick runs what it delivered.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Goes on until both containers hold their object or ten seconds of real time are over. After
    // a timeout the two assertions below show which one is missing.
    while ((!defaults.dictionaryObject.contains("cfg_easy") || !remote_->objectValuesCache.contains("cfg_easy")) &&
           std::chrono::steady_clock::now() < deadline) {
        Tick();
        std::this_thread::yield();
    }
    ASSERT_TRUE(remote_->objectValuesCache.contains("cfg_easy"));
    ASSERT_TRUE(defaults.dictionaryObject.contains("cfg_easy"));
    // The cast throws when the stored object has another type, so this also proves that the mapped
    // type was used.
    EXPECT_EQ(std::any_cast<BalanceRecord>(remote_->objectValuesCache["cfg_easy"]).figures[0].n, "Domino");
    auto balance = FlexValues::GetObject<BalanceRecord>("cfg_easy", JsonUtil::SerializerMode::Fast);
    ASSERT_TRUE(balance);
    EXPECT_EQ(balance->figures[0].n, "Domino") << "the remote object wins";
}

TEST_F(FlexValuesTest, UnsubscribeAllSilencesReadersButNotTheForwarding) {
    auto stub = std::make_shared<StubContainer>();
    FlexValues::Setup({stub});
    int raised = 0;
    auto connection = FlexValues::onUpdated().Connect([&] { ++raised; });
    FlexValues::UnsubscribeAll();
    stub->updated.Invoke();
    EXPECT_EQ(raised, 0);
    // The listener that is left belongs to FlexValues itself. Without it, readers who connect
    // later would hear nothing until the next Setup().
    EXPECT_EQ(stub->updated.size(), 1u);
}

}  // namespace
