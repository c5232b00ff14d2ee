/*
 * Exercises the manager's static calls against the stored state: which pack is active, what a
 * selection writes, and how unlocks move the counts and the keys. Packs are addressed by their
 * place in the list, and that index is what storage holds. Unlock state lives in storage too, so
 * it outlasts a manager and has to be removed where a test makes several. A test that calls the
 * static functions makes its manager first; the last one checks what they answer without any.
 */
#include <gtest/gtest.h>

#include "storage/DataStorage.h"
#include "themes/ThemeWorld.h"

namespace {

using Zentro::DataStorage;

class ThemeManagerTest : public ThemeWorld {
protected:
    // Index 0 is unlocked from the start, 1 to 3 are chest themes and 4 is neither. The tests
    // below rely on these places.
    ThemeManager* MakeFive() {
        return MakeManager({Entry("A", 3, false, true), Entry("B", 3, true), Entry("C", 3, true), Entry("D", 3, true),
                            Entry("E")});
    }
};

TEST_F(ThemeManagerTest, ActivePackIsTheStoredIndexClampedToTheList) {
    ThemeManager* manager = MakeFive();
    struct Case {
        int stored;
        int expected;
    };
    // With five packs the valid range is 0 to 4, so 7 becomes 4 and -2 becomes 0, while 2 and 4
    // pass unchanged.
    for (Case c : {Case{7, 4}, Case{-2, 0}, Case{2, 2}, Case{4, 4}}) {
        StoreThemeIndex(c.stored);
        EXPECT_EQ(ThemeManager::GetActivePack(), manager->packs[c.expected]) << "stored " << c.stored;
    }
    DataStorage::DeleteKey(ThemeManager::THEME_INDEX);
    EXPECT_EQ(ThemeManager::GetActivePack(), manager->packs[0]) << "without a stored index";
}

TEST_F(ThemeManagerTest, SelectingTheActiveThemeDoesNothingAndDoesNotSave) {
    ThemeManager* manager = MakeFive();
    RecordingUIRoot* ui = MakeUIRoot();
    StoreThemeIndex(1);
    // A save shows only as a frame number. Moving on a frame before reading it keeps a new save
    // from falling in the same frame as an earlier one.
    Tick();
    const int64_t savedBefore = DataStorage::lastForceSaveFrame();

    ThemeManager::SelectTheme(manager->packs[1]);
    ThemeManager::SelectTheme(nullptr);

    EXPECT_EQ(ui->backgroundUpdates, 0);
    EXPECT_EQ(DataStorage::lastForceSaveFrame(), savedBefore);
}

TEST_F(ThemeManagerTest, SelectingAnotherThemeStoresItsIndexAndEquipsIt) {
    ThemeManager* manager = MakeFive();
    RecordingUIRoot* ui = MakeUIRoot();
    // Written by hand so that its absence after the selection can only come from the equip.
    DataStorage::SetString(ShapePack::KEY_UNLOCKED_NAME, "C", false);
    Tick();
    const int64_t savedBefore = DataStorage::lastForceSaveFrame();

    ThemeManager::SelectTheme(manager->packs[2]);

    EXPECT_EQ(DataStorage::GetInt(ThemeManager::THEME_INDEX, false, -1), 2);
    EXPECT_GT(DataStorage::lastForceSaveFrame(), savedBefore);
    EXPECT_EQ(ui->backgroundUpdates, 1);
    EXPECT_FALSE(DataStorage::HasKey(ShapePack::KEY_UNLOCKED_NAME)) << "the new-theme note outlives its equip";
    EXPECT_EQ(ThemeManager::GetActivePack(), manager->packs[2]);
}

TEST_F(ThemeManagerTest, ChestUnlockGivesTheOnlyLockedChestTheme) {
    // The pick is random, so one round could pass by luck. With B and D unlocked only C may come
    // out, in each of the twelve rounds.
    for (int round = 0; round < 12; ++round) {
        // Unlock keys stay in storage after the manager is destroyed; without this C would already
        // be unlocked in the second round.
        for (const char* name : {"B", "C", "D"}) DataStorage::DeleteKey(std::string(ShapePack::KEY_UNLOCKED) + name);
        ThemeManager* manager = MakeFive();
        manager->packs[1]->Unlock();
        manager->packs[3]->Unlock();
        ASSERT_EQ(ThemeManager::themesToUnlockChest(), 1);

        EXPECT_EQ(ThemeManager::UnlockRandomThemeChest(), manager->packs[2]);
        EXPECT_TRUE(manager->packs[2]->unlocked());
        EXPECT_EQ(ThemeManager::themesToUnlockChest(), 0);
        EXPECT_EQ(ThemeManager::UnlockRandomThemeChest(), nullptr) << "every chest theme is unlocked";
        // The static calls work on one current manager, so the old one goes before the next round
        // makes another.
        engine::DestroyImmediate(manager->gameObject());
    }
}

TEST_F(ThemeManagerTest, CountsFollowUnlocks) {
    ThemeManager* manager = MakeFive();
    EXPECT_EQ(ThemeManager::themesUnlockedCountTotal(), 1) << "only the always-unlocked theme";
    EXPECT_EQ(ThemeManager::themesUnlockedCount(), 0);
    manager->packs[2]->Unlock();
    manager->packs[4]->Unlock();
    // The total now holds A, C and E. The narrower count leaves out A and one of the other two,
    // and B and D are the chest themes still locked.
    EXPECT_EQ(ThemeManager::themesUnlockedCountTotal(), 3);
    EXPECT_EQ(ThemeManager::themesUnlockedCount(), 1);
    EXPECT_EQ(ThemeManager::themesToUnlockChest(), 2);
}

TEST_F(ThemeManagerTest, UnlockIsRememberedOnceAndNamesOnlyThemesWithNewThemeArt) {
    ThemeEntry withArt = Entry("WithArt");
    // An icon is enough to count as new-theme art, which is what makes Unlock write the theme's
    // name.
    withArt.spriteNewTheme.icon = "star";
    ThemeManager* manager = MakeManager({Entry("Plain"), withArt, Entry("Always", 3, false, true)});
    ShapePack* plain = manager->packs[0];
    ShapePack* art = manager->packs[1];

    EXPECT_TRUE(manager->packs[2]->unlocked()) << "unlocked without a stored key";
    EXPECT_FALSE(plain->unlocked());

    plain->Unlock();
    EXPECT_TRUE(DataStorage::HasKey("ShapePack.unlocked:Plain"));
    EXPECT_TRUE(ShapePack::unlockedMark());
    EXPECT_FALSE(DataStorage::HasKey(ShapePack::KEY_UNLOCKED_NAME)) << "a theme without new-theme art";
    EXPECT_EQ(ThemeManager::unlockedLast(), nullptr);

    art->Unlock();
    EXPECT_EQ(DataStorage::GetString(ShapePack::KEY_UNLOCKED_NAME, false), "WithArt");
    EXPECT_EQ(ThemeManager::unlockedLast(), art);

    // With the mark cleared, a second Unlock that did its work again would set it and be noticed.
    ShapePack::ClearUnlockedMark();
    art->Unlock();
    EXPECT_FALSE(ShapePack::unlockedMark()) << "unlocking an unlocked theme set the badge again";
}

TEST_F(ThemeManagerTest, PackByNameMatchesTheThemeName) {
    ThemeManager* manager = MakeFive();
    EXPECT_EQ(ThemeManager::GetPackByName("C theme"), manager->packs[2]);
    EXPECT_EQ(ThemeManager::GetPackByName("C"), nullptr) << "the object name is not the theme name";
}

// Saved progress is found by these exact strings, so a renamed key would lose what was stored
// under the old one.
TEST_F(ThemeManagerTest, StoredKeysKeepTheirNames) {
    MakeManager({Entry("Gold")});
    struct Case {
        std::string actual;
        const char* expected;
    };
    for (const Case& c : {Case{ThemeManager::THEME_INDEX, "ThemeManager.THEME_INDEX"},
                          Case{ShapePack::KEY_UNLOCKED, "ShapePack.unlocked:"},
                          Case{ShapePack::KEY_UNLOCKED_MARK, "ShapePack.unlockedmark"},
                          Case{ShapePack::KEY_UNLOCKED_NAME, "ShapePack.unlockedname"},
                          Case{ShapePack::KEY_PALETTE, "ShapePack.KEY_PALETTE"}}) {
        EXPECT_EQ(c.actual, c.expected);
    }
    ThemeManager::main->packs[0]->Unlock();
    // The stored value is 0 and the fallback -1, so a missing key can't pass for a stored one. An
    // unlocked theme is therefore known by its key being there, not by a nonzero value.
    EXPECT_EQ(DataStorage::GetInt("ShapePack.unlocked:Gold", false, -1), 0);
    EXPECT_EQ(DataStorage::GetInt("ShapePack.unlockedmark", false, -1), 0);
}

TEST_F(ThemeManagerTest, WithoutAManagerEveryQueryAnswersNone) {
    EXPECT_EQ(ThemeManager::GetActivePack(), nullptr);
    EXPECT_EQ(ThemeManager::UnlockRandomThemeChest(), nullptr);
    EXPECT_EQ(ThemeManager::themesToUnlockChest(), 0);
    EXPECT_EQ(ThemeManager::GetPackByName("x"), nullptr);
    ThemeManager::SelectTheme(nullptr);
}

}  // namespace
