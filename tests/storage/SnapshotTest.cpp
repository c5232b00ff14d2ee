/*
 * Checks that DataStorage can export its values as a JSON snapshot and apply one again. A snapshot
 * groups keys into float, int and string sections; applying also takes the compressed form and an
 * older flat form of plain key and value pairs. The tests look at the outcome through DataStorage,
 * often after a restart, or directly in the store, and use the captured log to tell an applied
 * snapshot from a refused one.
 */
#include <gtest/gtest.h>

#include "StoreWorld.h"
#include "storage/StringCompression.h"

namespace {

using Zentro::DataStorage;
using Zentro::StringCompression;
using engine::LogLevel;

class SnapshotTest : public StoreWorld {
protected:
    void FillExample() {
        // Written straight to the store and not touched through DataStorage, so the snapshots must
        // not contain it.
        store().SetInt("untouched", 1);
        DataStorage::SetFloat("f", 0.1f, false);
        DataStorage::SetInt("i", 3, false);
        // The last argument marks the key as device specific, so only GetSnapshot(true) lists it.
        DataStorage::SetInt("dev", 9, true);
        DataStorage::SetString("s", "x \"quoted\"", false);
        // Reading an absent key registers it together with the default, which is why both missing
        // keys show up in the snapshot.
        DataStorage::GetString("missing", false, "dflt");
        DataStorage::GetInt("missingInt", false, 4);
    }
    // Lies inside the test's data folder, so it is removed along with it.
    std::filesystem::path OtherDevice() { return dataDir() / "other-device"; }
};

TEST_F(SnapshotTest, HoldsKeysUsedInThisRunInTheFixedOrder) {
    FillExample();
    // Keys within a section follow their first use and not the alphabet: dev comes after i in the
    // second text.
    EXPECT_EQ(DataStorage::GetSnapshot(false),
              R"({"float":{"f":0.1},"int":{"i":3,"missingInt":4},"string":{"s":"x \"quoted\"","missing":"dflt"}})");
    EXPECT_EQ(DataStorage::GetSnapshot(true),
              R"({"float":{"f":0.1},"int":{"i":3,"dev":9,"missingInt":4},"string":{"s":"x \"quoted\"","missing":"dflt"}})");
}

TEST_F(SnapshotTest, RoundTripsIntoAFreshStorePlainOrCompressed) {
    FillExample();
    // Has to be taken before OpenFolder, which forgets the keys used in this run.
    std::string plain = DataStorage::GetSnapshot(false);
    for (const std::string& form : {plain, StringCompression::Compress(plain)}) {
        ClearLog();
        OpenFolder(OtherDevice());
        // The second pass opens the same folder again. Without this the values left by the first
        // pass would hide a compressed form that applied nothing.
        DataStorage::DeleteAll();
        DataStorage::ApplySnapshot(form);
        EXPECT_TRUE(LogContains(LogLevel::Record, "Snapshot applied!"));
        // Drops the cache, so the checks below read what applying wrote to disk.
        Restart();
        EXPECT_EQ(DataStorage::GetFloat("f", false), 0.1f);
        EXPECT_EQ(DataStorage::GetInt("i", false), 3);
        EXPECT_EQ(DataStorage::GetInt("missingInt", false), 4);
        EXPECT_EQ(DataStorage::GetString("s", false), "x \"quoted\"");
        EXPECT_EQ(DataStorage::GetString("missing", false), "dflt");
        EXPECT_FALSE(DataStorage::HasKey("dev"));
    }
}

TEST_F(SnapshotTest, MembersOfTheWrongTypeAreSkippedAndTheRestApplied) {
    DataStorage::SetInt("a", 10, false);
    DataStorage::SetInt("b", 11, false);
    DataStorage::SetFloat("g", 1.5f, false);
    DataStorage::Save(true);
    // Text is accepted where it parses as the section's type, so "12" gives 12 and "2.25" gives
    // 2.25, and the number 5 becomes the string "5". "x", 1.5 for an int, arrays, objects and
    // nulls inside a section are skipped and leave the saved values as they were. Unknown
    // top-level names count as flat entries, so float2 is stored as the text [1,2].
    DataStorage::ApplySnapshot(
        R"({"int":{"a":"x","b":1.5,"c":7,"d":[1],"e":"12"},"float":{"g":{"v":1},"h":"2.25"},)"
        R"("string":{"s":null,"t":"ok","u":5},"float2":[1,2],"int2":{"deep":null}})");
    EXPECT_TRUE(LogContains(LogLevel::Record, "Snapshot applied!"));
    EXPECT_TRUE(LogContains(LogLevel::Warning, "\"a\""));
    Restart();
    EXPECT_EQ(DataStorage::GetInt("a", false), 10);
    EXPECT_EQ(DataStorage::GetInt("b", false), 11);
    EXPECT_EQ(DataStorage::GetFloat("g", false), 1.5f);
    EXPECT_EQ(DataStorage::GetInt("c", false), 7);
    EXPECT_EQ(DataStorage::GetInt("e", false), 12);
    EXPECT_EQ(DataStorage::GetFloat("h", false), 2.25f);
    EXPECT_EQ(DataStorage::GetString("t", false), "ok");
    EXPECT_EQ(DataStorage::GetString("u", false), "5");
    EXPECT_FALSE(store().HasKey("d"));
    EXPECT_FALSE(store().HasKey("s"));
    EXPECT_EQ(store().GetString("float2"), "[1,2]");
}

TEST_F(SnapshotTest, SectionsThatAreNotObjectsAreSkipped) {
    // A section name is reserved even when its value is not an object: it is skipped and not taken
    // for a flat entry, unlike kept.
    DataStorage::ApplySnapshot(R"({"float":[1,2],"int":5,"string":"text","kept":3})");
    EXPECT_FALSE(store().HasKey("float"));
    EXPECT_FALSE(store().HasKey("int"));
    EXPECT_FALSE(store().HasKey("string"));
    EXPECT_EQ(store().GetInt("kept"), 3);
}

TEST_F(SnapshotTest, FlatEntriesOfTheOlderFormFollowTheRegisteredTypes) {
    // These reads register speed as float and name as string, and the registered type wins over
    // the JSON one: "3" becomes 3.0 and 12 becomes "12". Unregistered keys go by their content, so
    // "12" is stored as an int and true as text. 1e39 is beyond the range of a float and is
    // dropped.
    DataStorage::GetFloat("speed", false);
    DataStorage::GetString("name", false);
    DataStorage::ApplySnapshot(
        R"({"speed":"3","name":12,"count":"12","ratio":1.25,"title":"hello","flag":true,"big":1e39,"none":null})");
    EXPECT_EQ(store().KindOf("speed"), engine::StoredSettings::Kind::Float);
    EXPECT_EQ(store().GetFloat("speed"), 3.0);
    EXPECT_EQ(store().GetString("name"), "12");
    EXPECT_EQ(store().GetInt("count"), 12);
    EXPECT_EQ(store().GetFloat("ratio"), 1.25);
    EXPECT_EQ(store().GetString("title"), "hello");
    EXPECT_EQ(store().GetString("flag"), "true");
    EXPECT_FALSE(store().HasKey("big"));
    EXPECT_FALSE(store().HasKey("none"));
}

TEST_F(SnapshotTest, TextThatIsNeitherFormChangesNothing) {
    DataStorage::SetInt("k", 5, false);
    // Parsing as JSON is not enough: an empty object and a top-level array are refused as well.
    const char* texts[] = {"not a snapshot", "{}", "[1,2]", "QUJD", ""};
    for (const char* text : texts) {
        ClearLog();
        DataStorage::ApplySnapshot(text);
        EXPECT_TRUE(LogContains(LogLevel::Exception, "neither JSON nor compressed JSON")) << text;
        EXPECT_FALSE(LogContains(LogLevel::Record, "Snapshot applied!")) << text;
        EXPECT_EQ(DataStorage::GetInt("k", false), 5);
    }
    // The refused texts neither lost the cached value nor caused it to be written.
    EXPECT_FALSE(store().HasKey("k"));
}

TEST_F(SnapshotTest, UnsavedValuesSurviveApplyingASnapshot) {
    DataStorage::SetInt("x", 5, false);
    DataStorage::ApplySnapshot(R"({"int":{"y":1}})");
    EXPECT_EQ(DataStorage::GetInt("x", false), 5);
    // Applying a snapshot also writes the values that were still waiting for a save.
    EXPECT_EQ(store().GetInt("x"), 5);
}

TEST_F(SnapshotTest, AppliedKeysAreNotDeviceSpecific) {
    DataStorage::SetInt("dev", 1, true);
    DataStorage::ApplySnapshot(R"({"int":{"dev":2}})");
    // The key was registered as device specific and the snapshot's value is not. The error is
    // already in the log before the next read, and the new value is applied all the same.
    EXPECT_TRUE(LogContains(LogLevel::Error, "Value configured not correctly: dev"));
    EXPECT_EQ(DataStorage::GetInt("dev", true), 2);
}

}  // namespace
