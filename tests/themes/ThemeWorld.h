/*
 * Supplies the common ground of the theme tests: a world that resets shared theme state, and
 * helpers that turn short descriptions into entries, a manager and a stored selection. Entries go
 * straight into a catalog, so no JSON is parsed on this path.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "gameplay/Brick.h"
#include "gameplay/PoolManager.h"
#include "storage/StoreWorld.h"
#include "themes/ShapePack.h"
#include "themes/ShapePackDefault.h"
#include "themes/ShapePackRounded.h"
#include "themes/ThemeCatalog.h"
#include "themes/ThemeManager.h"
#include "tween/TweenManager.h"
#include "tween/TweenSystem.h"
#include "ui/UIRoot.h"

// Counts the screen calls that equipping a theme makes.
class RecordingUIRoot : public UIRoot {
public:
    int backgroundUpdates = 0;
    void UpdateBackground() override { ++backgroundUpdates; }
};

// A headless engine with an open store and a theme manager made from entries the
// test describes; every process-wide theme state starts as in a new process.
class ThemeWorld : public StoreWorld {
protected:
    void SetUp() override {
        StoreWorld::SetUp();
        // These are static and keep their values between tests in one process, so a test's result
        // would otherwise depend on those run before it.
        ShapePack::mPaletteIndex = -1;
        ShapePackRounded::rndLast = 0;
        PoolManager::Reset();
        Brick::counter = 0;
        engine().AddSystem(tweenSystem);
    }

    void TearDown() override {
        // The default tween manager outlives the test. Its tweens are ended while the objects they
        // may write to still exist.
        tween::TweenManager::Default().KillAll();
        StoreWorld::TearDown();
    }

    static ThemeEntry Entry(const std::string& name, int colorCount = 3, bool chest = false, bool always = false,
                            ThemeEntry::Kind kind = ThemeEntry::Kind::Default) {
        ThemeEntry entry;
        entry.name = name;
        entry.themeName = name + " theme";
        entry.kind = kind;
        entry.chest = chest;
        entry.unlockedAlways = always;
        // Red rises and blue falls by 0.1 a step: the first colour is (0.1, 0.5, 1.0), the third
        // (0.3, 0.5, 0.8). Entries with equal counts therefore share their colours.
        for (int i = 0; i < colorCount; ++i)
            entry.colors.push_back({0.1f * static_cast<float>(i + 1), 0.5f, 1.0f - 0.1f * static_cast<float>(i), 1.0f});
        entry.colorDefault = {0.5f, 0.5f, 0.5f, 1.0f};
        entry.palettes = {ShapePack::Palette{}};
        entry.cap = {ThemeMeshPart{}};
        return entry;
    }

    ThemeManager* MakeManager(std::vector<ThemeEntry> entries) {
        ThemeCatalog catalog;
        catalog.themes = std::move(entries);
        return ThemeManager::Create(catalog);
    }

    RecordingUIRoot* MakeUIRoot() { return engine::GameObject::Create("UIRoot")->AddComponent<RecordingUIRoot>(); }

    tween::TweenSystem tweenSystem;

    // Bypasses SelectTheme, so a test can store an index outside the list.
    static void StoreThemeIndex(int index) { Zentro::DataStorage::SetInt(ThemeManager::THEME_INDEX, index, false); }
};
