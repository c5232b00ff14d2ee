/*
 * Pins down how the typed key-value storage behaves between its memory and the store beneath it.
 * DataStorage calls go through the memory, while store() shows what the store itself holds, so
 * comparing the two tells when a value moves across. Save(true) pushes changes down, and Restart()
 * begins again with only what was stored. The tests go on to deletion, flags that disagree, bad
 * stored data and objects kept as JSON text.
 */
#include <gtest/gtest.h>

#include "StoreWorld.h"

namespace {

using namespace std::chrono;
using Zentro::DataStorage;
using Zentro::JsonField;
using Mode = Zentro::JsonUtil::SerializerMode;
using engine::LogLevel;

class DataStorageTest : public StoreWorld {};

TEST_F(DataStorageTest, MissingKeyGivesTheDefaultAndWritesNothing) {
    EXPECT_EQ(DataStorage::GetInt("k", false, 7), 7);
    // Reading a missing key makes it count as present in memory, yet the default is not a change:
    // the save below writes nothing and the last save frame stays 0.
    EXPECT_TRUE(DataStorage::HasKey("k"));
    DataStorage::Save(true);
    EXPECT_FALSE(store().HasKey("k"));
    EXPECT_EQ(DataStorage::lastSaveFrame(), 0);
    EXPECT_FALSE(DataStorage::HasKey("never-used"));
}

TEST_F(DataStorageTest, WritesStayInMemoryUntilASave) {
    DataStorage::SetInt("k", 5, false);
    EXPECT_EQ(DataStorage::GetInt("k", false, 0), 5);
    EXPECT_FALSE(store().HasKey("k"));
    // No save came before this restart, so the 5 is lost and the default comes back; the 6 below
    // is saved first and survives.
    Restart();
    EXPECT_EQ(DataStorage::GetInt("k", false, 0), 0);

    DataStorage::SetInt("k", 6, false);
    DataStorage::Save(true);
    Restart();
    EXPECT_EQ(DataStorage::GetInt("k", false, 0), 6);
}

TEST_F(DataStorageTest, EveryKindOfValueSurvivesARestart) {
    auto moment = local_days{year{2025} / 11 / 30} + hours{21} + minutes{7} + seconds{3};
    DataStorage::SetInt("i", -42, false);
    DataStorage::SetFloat("f", 0.1f, false);
    DataStorage::SetString("s", "Привет", true);
    DataStorage::SetBool("b", true, false);
    DataStorage::SetDateTime("d", moment, false);
    DataStorage::Save(true);
    Restart();
    EXPECT_EQ(DataStorage::GetInt("i", false), -42);
    // Compared exactly, so the store must give back the very same float, not a rounded one.
    EXPECT_EQ(DataStorage::GetFloat("f", false), 0.1f);
    EXPECT_EQ(DataStorage::GetString("s", true), "Привет");
    EXPECT_TRUE(DataStorage::GetBool("b", false));
    EXPECT_EQ(DataStorage::GetDateTime("d", false), moment);
    // Shows the stored forms: a date-time is kept as month/day/year text and a bool as the integer
    // 1.
    EXPECT_EQ(store().GetString("d"), "11/30/2025 21:07:03");
    EXPECT_EQ(store().GetInt("b"), 1);
}

TEST_F(DataStorageTest, OnlyAStoredOneIsTrue) {
    DataStorage::SetInt("b", 2, false);
    // The default is true, yet the result is false: a default stands in for a missing value, not
    // for a stored number other than 1.
    EXPECT_FALSE(DataStorage::GetBool("b", false, true));
    DataStorage::SetBool("b", true, false);
    EXPECT_EQ(DataStorage::GetInt("b", false), 1);
}

TEST_F(DataStorageTest, EmptyTextDeletesTheKeyAtOnce) {
    DataStorage::SetString("k", "v", false);
    DataStorage::Save(true);
    ASSERT_TRUE(store().HasKey("k"));
    DataStorage::SetString("k", "", false);
    // No save comes between, so setting an empty text reaches the store at once, unlike other
    // writes.
    EXPECT_FALSE(store().HasKey("k"));
    EXPECT_EQ(DataStorage::GetString("k", false, "gone"), "gone");
}

TEST_F(DataStorageTest, DeletedKeyReadsMissingUnderEveryType) {
    DataStorage::SetInt("k", 1, false);
    // The same key is written as an integer and then as a text, so one delete must clear it for
    // both kinds; neither the 1 nor the t may come back.
    DataStorage::SetString("k", "t", false);
    DataStorage::DeleteKey("k");
    EXPECT_EQ(DataStorage::GetString("k", false, "d"), "d");
    EXPECT_EQ(DataStorage::GetInt("k", false, 9), 9);
    DataStorage::Save(true);
    EXPECT_FALSE(store().HasKey("k"));
}

TEST_F(DataStorageTest, DeleteAllEmptiesStoreAndCache) {
    DataStorage::SetInt("a", 1, false);
    DataStorage::Save(true);
    // Here a is in the store and b only in memory, so DeleteAll has to empty both. The later save
    // must not write either one back.
    DataStorage::SetInt("b", 2, false);
    DataStorage::DeleteAll();
    EXPECT_FALSE(DataStorage::HasKey("a"));
    EXPECT_FALSE(DataStorage::HasKey("b"));
    DataStorage::Save(true);
    Restart();
    EXPECT_EQ(DataStorage::GetInt("a", false, -1), -1);
}

TEST_F(DataStorageTest, DisagreeingFlagIsLoggedAndTheFirstOneStays) {
    DataStorage::SetInt("k", 1, false);
    EXPECT_EQ(DataStorage::GetInt("k", true, 0), 1);
    EXPECT_TRUE(LogContains(LogLevel::Error, "Value configured not correctly: k"));
    // The key was first written with false and still appears in the snapshot taken with false, so
    // the read with true did not move it.
    EXPECT_NE(DataStorage::GetSnapshot(false).find("\"k\":1"), std::string::npos);
}

TEST_F(DataStorageTest, BadStoredDataGivesDefaultsAndStaysStored) {
    // Written straight to the store, past DataStorage, so each typed read meets data it didn't
    // write.
    store().SetString("text", "abc");
    // 2^40 is 1099511627776, far above the int limit of 2147483647, so reading it as an int gives
    // the default instead of a cut-off number.
    store().SetInt("huge", int64_t{1} << 40);
    store().SetInt("number", 5);
    store().SetString("when", "yesterday");
    EXPECT_EQ(DataStorage::GetInt("text", false, 3), 3);
    EXPECT_EQ(DataStorage::GetFloat("text", false, 1.5f), 1.5f);
    EXPECT_EQ(DataStorage::GetInt("huge", false, 4), 4);
    EXPECT_EQ(DataStorage::GetString("number", false, "d"), "d");
    // A stored integer can be read as a float, 5 as 5.0, though not as a text.
    EXPECT_EQ(DataStorage::GetFloat("number", false), 5.0f);
    auto fallback = local_days{year{2020} / 1 / 1};
    EXPECT_EQ(DataStorage::GetDateTime("when", false, fallback), fallback);
    EXPECT_TRUE(LogContains(LogLevel::Warning, "\"text\" holds a text, not an integer"));
    EXPECT_TRUE(LogContains(LogLevel::Warning, "outside the integer range"));
    EXPECT_TRUE(LogContains(LogLevel::Exception, "\"when\" does not hold a date-time"));

    // The defaults handed out above must not replace the bad data when saving.
    DataStorage::Save(true);
    EXPECT_EQ(store().GetString("text"), "abc");
    EXPECT_EQ(store().GetInt("huge"), int64_t{1} << 40);
    EXPECT_EQ(store().GetInt("number"), 5);
    EXPECT_EQ(store().GetString("when"), "yesterday");
}

// Sample record for the object tests. Only the members named in JsonFields() are stored; the mode
// and the two hook markers stay with the object.
struct Progress : DataStorage::ISerializableToJson {
    int coins = 0;
    std::vector<std::string> themes;
    Mode storedMode = Mode::Default;
    int preSerializeCalls = 0;
    bool postDeserialized = false;

    // Tells SetObject how to write this object, while GetObject is given the mode by its caller
    // and must be passed the same one.
    Mode mode() const override { return storedMode; }
    void PreSerialize() override { ++preSerializeCalls; }
    void PostDeserialize() override { postDeserialized = true; }
    static constexpr auto JsonFields() {
        return std::tuple{JsonField{"coins", &Progress::coins}, JsonField{"themes", &Progress::themes}};
    }
};

TEST_F(DataStorageTest, ObjectsRoundTripInEveryMode) {
    for (Mode mode : {Mode::Default, Mode::Fast, Mode::FastWithWrapper}) {
        Progress progress;
        progress.coins = 120;
        progress.themes = {"neon", "wood"};
        progress.storedMode = mode;
        DataStorage::SetObject("UserProgress.record", &progress, false);
        // The hook runs on the caller's own object, once for each SetObject. The object is new in
        // each pass of the loop, so the count is 1 every time.
        EXPECT_EQ(progress.preSerializeCalls, 1);
        EXPECT_EQ(store().HasKey("UserProgress.record"), false);
        auto read = DataStorage::GetObject<Progress>("UserProgress.record", mode, false);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->coins, 120);
        EXPECT_EQ(read->themes, progress.themes);
        EXPECT_TRUE(read->postDeserialized);
    }
    EXPECT_FALSE(DataStorage::GetObject<Progress>("absent", Mode::Default, false).has_value());
}

TEST_F(DataStorageTest, NullObjectIsLoggedAndKeepsTheOldValue) {
    Progress progress;
    progress.coins = 3;
    DataStorage::SetObject("p", &progress, false);
    // The type is spelled out because nullptr gives the template nothing to deduce it from.
    DataStorage::SetObject<Progress>("p", nullptr, false);
    EXPECT_TRUE(LogContains(LogLevel::Error, "Can't serialize null object"));
    EXPECT_EQ(DataStorage::GetObject<Progress>("p", Mode::Default, false)->coins, 3);
}

TEST_F(DataStorageTest, UnreadableObjectGivesNoneAndTheTextStays) {
    // A field of the wrong type, an object cut off before its brace, and valid JSON that is an
    // array rather than an object.
    const char* texts[] = {R"({"coins":"many"})", R"({"coins":1)", R"([1,2])"};
    for (const char* text : texts) {
        // Cleared each time, so the messages found below belong to this text and not to the one
        // before.
        ClearLog();
        DataStorage::SetString("p", text, false);
        EXPECT_FALSE(DataStorage::GetObject<Progress>("p", Mode::Fast, false).has_value()) << text;
        EXPECT_TRUE(LogContains(LogLevel::Error, text));
        EXPECT_TRUE(LogContains(LogLevel::Exception, ""));
        EXPECT_EQ(DataStorage::GetString("p", false), text);
    }
}

}  // namespace
