/*
 * Follows the cache file that the default container keeps from one start to the next: what goes
 * into it, what the next start reads back, and how values from the older store move over. A new
 * start is played by ResetServices() and a second container on the same cache folder. The failure
 * tests put a broken or blocking file in place before the container is made, and check that no
 * value is lost on the way.
 */
#include "ConfigFixture.h"

namespace {

using Zentro::DataStorage;
using Zentro::FlexValues;

using DefaultsCacheTest = ConfigFixture;

// Throws on text that is not JSON, so a cache file that was never written fails the test too, as
// ReadFile() gives an empty string for it.
nlohmann::json CacheJson(const std::string& text) { return nlohmann::json::parse(text); }

TEST_F(DefaultsCacheTest, ActivationCachesMergedValuesForTheNextStart) {
    SetupWithRemote(SAMPLE_DEFAULTS, R"({"game_mode": 1, "coefMax": 0.1, "balance": "h;h", "remote_only": 5})");
    auto cache = CacheJson(ReadFile(cacheFile()));
    EXPECT_EQ(cache["dictionaryInt"]["game_mode"], 1);
    EXPECT_EQ(cache["dictionaryInt"]["dc_mode"], 2);
    // Booleans are kept in the integer dictionary, true as 1.
    EXPECT_EQ(cache["dictionaryInt"]["levelup_enabled"], 1);
    EXPECT_EQ(cache["dictionaryString"]["balance"], "h;h");
    EXPECT_FALSE(cache["dictionaryInt"].contains("remote_only")) << "only keys of the default data are cached";

    // The next start, before the service answers.
    ResetServices();
    FlexValues::Setup({MakeDefault(SAMPLE_DEFAULTS)});
    EXPECT_EQ(FlexValues::GetLong("game_mode"), 1);
    // 0.1 has no exact binary form: a float widened to double would give about 0.1000000015, which
    // this comparison rejects.
    EXPECT_DOUBLE_EQ(FlexValues::GetDouble("coefMax"), 0.1) << "a cached float reads back as the double it was";
    EXPECT_EQ(FlexValues::GetString("balance"), "h;h");
    // The last argument asks for the built-in value, so the answer is 0 although the cache holds
    // 1.
    EXPECT_EQ(FlexValues::GetLong("game_mode", 0, true), 0) << "the built-in value is still known";
}

TEST_F(DefaultsCacheTest, OldStoreValuesMoveIntoTheCacheOnce) {
    DataStorage::SetInt("dc_mode", 1, true);
    DataStorage::SetInt("levelup_enabled", 0, true);
    DataStorage::SetFloat("coefMax", 3.5f, true);
    DataStorage::SetString("balance", "vh", true);
    DataStorage::Save(true);
    DataStorage::ResetRunState();

    FlexValues::Setup({MakeDefault(SAMPLE_DEFAULTS)});
    EXPECT_EQ(FlexValues::GetLong("dc_mode"), 1);
    EXPECT_FALSE(FlexValues::GetBool("levelup_enabled"));
    // 3.5 is exact in binary, so the stored float becomes the same double without any rounding.
    EXPECT_DOUBLE_EQ(FlexValues::GetDouble("coefMax"), 3.5);
    EXPECT_EQ(FlexValues::GetString("balance"), "vh");
    // This key was not in the old store, so moving the others must leave its built-in value alone.
    EXPECT_EQ(FlexValues::GetLong("game_mode"), 0);

    for (const char* key : {"dc_mode", "levelup_enabled", "coefMax", "balance"}) {
        // Asks the engine's store directly, so a value that FlexValues now serves from the cache
        // cannot hide a leftover key.
        EXPECT_FALSE(engine::StoredSettings::Instance().HasKey(key)) << key;
    }
    auto cache = CacheJson(ReadFile(cacheFile()));
    EXPECT_EQ(cache["dictionaryInt"]["dc_mode"], 1);
    EXPECT_EQ(cache["dictionaryString"]["balance"], "vh");
}

TEST_F(DefaultsCacheTest, StoreValuesStayWhenTheCacheCannotBeWritten) {
    DataStorage::SetInt("dc_mode", 1, true);
    DataStorage::Save(true);
    std::filesystem::create_directories(cacheDir());
    // A folder under the name of the temporary file makes opening that file for writing fail, and
    // with it the writing of the cache.
    std::filesystem::create_directories(cacheDir() / (std::string(Zentro::ValuesContainerDefault::CACHE_FILE_NAME) + ".tmp"));

    FlexValues::Setup({MakeDefault(SAMPLE_DEFAULTS)});
    EXPECT_EQ(FlexValues::GetLong("dc_mode"), 1);
    // The old key may go only after the cache is on disk. Deleted earlier, the value would be gone
    // at the next start.
    EXPECT_TRUE(engine::StoredSettings::Instance().HasKey("dc_mode")) << "not deleted before it is kept elsewhere";
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "cannot write"));
}

class BrokenCacheTest : public ConfigFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(BrokenCacheTest, IsLoggedAndSetAsideWhileDefaultsAndStoreValuesAreUsed) {
    std::filesystem::create_directories(cacheDir());
    std::ofstream(cacheFile(), std::ios::binary) << GetParam();
    DataStorage::SetInt("dc_mode", 1, true);
    DataStorage::Save(true);
    DataStorage::ResetRunState();

    FlexValues::Setup({MakeDefault(SAMPLE_DEFAULTS)});
    EXPECT_EQ(FlexValues::GetLong("game_mode"), 0);
    EXPECT_EQ(FlexValues::GetString("balance"), "e;m");
    EXPECT_EQ(FlexValues::GetLong("dc_mode"), 1) << "the old store value is not lost";
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "is not a usable cache"));
    // The unusable file is kept byte for byte under an added ".corrupt", and the normal name
    // becomes free for a new cache.
    EXPECT_EQ(ReadFile(cacheFile().string() + ".corrupt"), GetParam());
    EXPECT_EQ(CacheJson(ReadFile(cacheFile()))["dictionaryInt"]["dc_mode"], 1) << "a fresh cache replaces it";
}

// Covers JSON that is cut off, text that is no JSON, valid JSON that is not an object, and an
// object whose number is a text or, as 1e12, does not fit into 32 bits.
INSTANTIATE_TEST_SUITE_P(Files, BrokenCacheTest,
                         ::testing::Values(R"({"dictionaryInt": {"game_mode": 1}, "dictionaryStr)", "not json at all",
                                           "null", "[1, 2]", R"({"dictionaryInt": {"game_mode": "one"}})",
                                           R"({"dictionaryInt": {"game_mode": 1e12}})"));

TEST_F(DefaultsCacheTest, ALongBeyond32BitsLivesInMemoryButStaysOutOfTheCache) {
    // The largest signed 32-bit number is 2147483647. Cut to 32 bits, 5000000000 would come back
    // as 705032704.
    const char* data = R"({"entries": [{"type": "Long", "key": "big", "value": 5000000000}]})";
    FlexValues::Setup({MakeDefault(data)});
    FlexValues::ForceUpdate();
    EXPECT_EQ(FlexValues::GetLong("big"), 5000000000LL);
    EXPECT_FALSE(CacheJson(ReadFile(cacheFile()))["dictionaryInt"].contains("big"));

    ResetServices();
    FlexValues::Setup({MakeDefault(data)});
    EXPECT_EQ(FlexValues::GetLong("big"), 5000000000LL) << "never a cut-off value at the next start";
}

TEST_F(DefaultsCacheTest, EntriesBuildTheDictionariesAndKeysInOrder) {
    auto defaults = MakeDefault(R"({"entries": [
        {"type": "Title", "title": "first"},
        {"type": "Long", "key": "a", "value": 1},
        {"type": 9, "key": "odd"},
        {"type": "Long", "key": "a", "value": 2},
        {"type": "Long", "key": "bad", "value": "x"},
        {"type": "TextAsset", "key": "t", "value": "plain text"}
    ]})");
    // The title adds an empty key, the entry of unknown type still adds its own, and a repeated
    // key is listed twice. Only the entry with the unusable value is missing.
    EXPECT_EQ(defaults->keys, (std::vector<std::string>{"", "a", "odd", "a", "t"}));
    // On a repeated key the first entry wins: 1 stays and the later 2 is ignored.
    EXPECT_EQ(defaults->dictionaryLong.at("a"), 1);
    EXPECT_EQ(defaults->dictionaryString.at("t"), "plain text");
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "Unknown values container type: 9"));
    // Entries are counted from 0 and the title counts too, so "bad", the fifth, is entry 4.
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "entry 4 (bad) left out"));
}

}  // namespace
