/*
 * Checks at which engine frames DataStorage::Save passes cached values on to the settings store.
 * Each test sets values without saving, calls Save at a chosen frame and reads the store directly.
 * An ordinary save goes through when more than 120 frames have passed since the last one, or in
 * the same frame as a forced save.
 */
#include <gtest/gtest.h>

#include "StoreWorld.h"

namespace {

using Zentro::DataStorage;

// Frames come from the engine's own counter, advanced by ticking the world.
class SaveCadenceTest : public StoreWorld {
protected:
    // Reads past DataStorage's cache; -1 stands for a key that has not reached the store.
    int64_t Stored(const char* key) { return store().GetInt(key, -1); }
};

TEST_F(SaveCadenceTest, OrdinarySavesWriteAtMostOncePerCooldown) {
    RunFrames(130);
    DataStorage::SetInt("a", 1, false);
    DataStorage::Save();
    EXPECT_EQ(Stored("a"), 1);
    EXPECT_EQ(DataStorage::lastSaveFrame(), 130);

    RunFrames(10);
    DataStorage::SetInt("a", 2, false);
    DataStorage::Save();
    EXPECT_EQ(Stored("a"), 1);

    RunFrames(110);  // frame 250: exactly the cooldown, not past it
    DataStorage::Save();
    EXPECT_EQ(Stored("a"), 1);

    // The last save was at frame 130. At frame 250 the distance is 120, which is not enough; this
    // tick makes it 121 and the waiting value 2 is written.
    Tick();
    DataStorage::Save();
    EXPECT_EQ(Stored("a"), 2);
    EXPECT_EQ(DataStorage::lastSaveFrame(), 251);
}

TEST_F(SaveCadenceTest, OrdinarySaveInTheFrameOfAForcedOneWritesToo) {
    RunFrames(5);
    DataStorage::SetInt("a", 1, false);
    DataStorage::Save(true);
    EXPECT_EQ(Stored("a"), 1);
    DataStorage::SetInt("a", 2, false);
    DataStorage::Save();
    EXPECT_EQ(Stored("a"), 2);
    EXPECT_EQ(DataStorage::lastForceSaveFrame(), 5);

    // One frame after the forced save the exception is over, so 3 stays in the cache and the store
    // keeps 2.
    Tick();
    DataStorage::SetInt("a", 3, false);
    DataStorage::Save();
    EXPECT_EQ(Stored("a"), 2);
}

TEST_F(SaveCadenceTest, SaveWithNothingDirtyKeepsTheCooldownOpen) {
    RunFrames(130);
    DataStorage::SetInt("a", 1, false);
    DataStorage::Save(true);
    RunFrames(130);
    DataStorage::SetInt("a", 1, false);  // the cached value again: nothing to write
    DataStorage::Save();
    // The forced save at frame 130 set this value and the empty save at frame 260 left it alone.
    // Had it moved to 260, the save of 4 in the same frame would be held back.
    EXPECT_EQ(DataStorage::lastSaveFrame(), 130);
    DataStorage::SetInt("a", 4, false);
    DataStorage::Save();
    EXPECT_EQ(Stored("a"), 4);
}

// What another process would read from the file right now.
int64_t InTheFile(const std::filesystem::path& folder, const char* key) {
    // A separate reader instead of the shared instance, so it sees only what is on disk.
    engine::StoredSettings reader;
    EXPECT_TRUE(reader.Open(folder));
    return reader.GetInt(key, -1);
}

TEST_F(SaveCadenceTest, ACadenceSaveIsWrittenByTheStoresWriterAndAForcedOneAtOnce) {
    RunFrames(130);
    DataStorage::SetInt("cadence", 1, false);
    DataStorage::Save();
    // An ordinary save leaves the file write to the store's writer, so the test waits before it
    // reads the file.
    store().WaitForWrites();
    EXPECT_EQ(InTheFile(dataDir(), "cadence"), 1);

    RunFrames(130);
    DataStorage::SetInt("cadence", 2, false);
    DataStorage::Save();
    DataStorage::SetInt("forced", 3, false);
    DataStorage::Save(true);
    // There is no wait here: the forced save must also have brought the earlier, possibly still
    // pending, cadence write to disk.
    EXPECT_EQ(InTheFile(dataDir(), "cadence"), 2);
    EXPECT_EQ(InTheFile(dataDir(), "forced"), 3);
}

TEST_F(SaveCadenceTest, ForcedSaveReachesTheDisk) {
    RunFrames(3);
    DataStorage::SetFloat("f", 2.5f, false);
    DataStorage::SetString("s", "kept", false);
    DataStorage::Save(true);
    Restart();
    EXPECT_EQ(DataStorage::GetFloat("f", false), 2.5f);
    EXPECT_EQ(DataStorage::GetString("s", false), "kept");
}

}  // namespace
