/*
 * Checks theme loading from two sides: the theme file in the assets folder must be complete and
 * build a working manager, and malformed text must give a partial or empty catalog plus a log
 * entry. Both paths meet in ThemeCatalog, and CreateFromFile carries the same file on into packs.
 * The fixture adds only the file's location.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "themes/ThemeWorld.h"

namespace {

class ThemeCatalogTest : public ThemeWorld {
protected:
    // Without the environment variable the path is relative, so the tests then depend on the
    // working directory.
    static std::string AssetsPath() {
        const char* folder = std::getenv("TURNSTACK_ASSETS");
        return std::string(folder ? folder : "assets") + "/themes.json";
    }
};

TEST_F(ThemeCatalogTest, ShippedThemesAreCompleteAndOfBothKinds) {
    ThemeCatalog catalog = ThemeCatalog::Load(AssetsPath());
    ASSERT_GE(catalog.themes.size(), 4u);
    // A set keeps one of each kind, so a size of two proves that both kinds occur.
    std::set<ThemeEntry::Kind> kinds;
    int chest = 0, always = 0;
    for (const ThemeEntry& theme : catalog.themes) {
        SCOPED_TRACE(theme.name);
        kinds.insert(theme.kind);
        chest += theme.chest;
        always += theme.unlockedAlways;
        EXPECT_GE(theme.colors.size(), 3u);
        EXPECT_GE(theme.palettes.size(), 2u);
        EXPECT_FALSE(theme.cap.empty());
        EXPECT_FALSE(theme.props.empty());
        EXPECT_TRUE(theme.brickParticles.has_value());
        EXPECT_FALSE(theme.leaderboardsName.empty());
        EXPECT_GT(theme.cameraSize, 1.0f);
        EXPECT_GT(theme.bordersScale, 0.0f);
    }
    EXPECT_EQ(kinds.size(), 2u);
    EXPECT_GE(chest, 3);
    EXPECT_GE(always, 1);
    EXPECT_FALSE(LogContains(engine::LogLevel::Warning, "themes.json"));
}

TEST_F(ThemeCatalogTest, ShippedThemesBuildAManagerWithChestThemes) {
    ThemeManager* manager = ThemeManager::CreateFromFile(AssetsPath());
    ASSERT_GE(manager->packs.size(), 4u);
    EXPECT_GE(manager->packsChest.size(), 3u);
    for (ShapePack* pack : manager->packs) {
        EXPECT_TRUE(pack->prefab.valid());
        EXPECT_TRUE(pack->cap.valid());
        EXPECT_GT(pack->colorsMax(), 0);
    }
}

TEST_F(ThemeCatalogTest, UnreadableTextGivesNoThemesAndSaysSo) {
    for (const char* text : {"not json", "[]", "{\"themes\": 3}"}) {
        // Clearing first makes each text log its own error; otherwise the first error would
        // satisfy the later rounds.
        ClearLog();
        EXPECT_TRUE(ThemeCatalog::Parse(text).themes.empty()) << text;
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, "themes.json")) << text;
    }
}

TEST_F(ThemeCatalogTest, BadEntriesAreSkippedAndBadFieldsKeepTheirDefaults) {
    // The entry without a name and the second Odd are dropped, so one of the three is left.
    ThemeCatalog catalog = ThemeCatalog::Parse(R"({"themes": [
        {"themeName": "no object name"},
        {"name": "Odd", "kind": "square", "colors": ["#FF0000", 7, "#00FF00"], "cameraSize": "big",
         "bevel": 0.5, "palettes": []},
        {"name": "Odd"}
    ]})");
    ASSERT_EQ(catalog.themes.size(), 1u);
    const ThemeEntry& odd = catalog.themes[0];
    EXPECT_EQ(odd.kind, ThemeEntry::Kind::Default);
    // The number 7 is left out and the two colours around it stay.
    EXPECT_EQ(odd.colors.size(), 2u);
    EXPECT_FLOAT_EQ(odd.cameraSize, ThemeEntry{}.cameraSize) << "a size that is not a number keeps the default";
    EXPECT_FLOAT_EQ(odd.bevel, ThemeEntry{}.bevel);
    EXPECT_EQ(odd.palettes.size(), 1u) << "a theme needs at least one palette";
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "Odd.cameraSize"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "second theme named Odd"));
}

}  // namespace
