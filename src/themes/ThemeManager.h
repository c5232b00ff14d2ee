#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Random.h"

class ShapePack;
struct ThemeCatalog;

// Knows every theme, which one is active and which are unlocked. One object, kept
// across scene loads; it owns the theme templates (inactive children).
class ThemeManager : public engine::Component {
public:
    static constexpr const char* THEME_INDEX = "ThemeManager.THEME_INDEX";

    static ThemeManager* main;

    // All themes, in store order, and the subset a chest can give.
    std::vector<ShapePack*> packs;
    std::vector<ShapePack*> packsChest;

    // Makes the manager object (kept across scene loads) with one template per entry.
    static ThemeManager* Create(const ThemeCatalog& catalog);
    // The same from a themes file; the manager has no packs when the file is unreadable.
    static ThemeManager* CreateFromFile(const std::string& path);

    // packs[stored THEME_INDEX clamped to the list]; nullptr without a manager or packs.
    static ShapePack* GetActivePack();
    static void SelectTheme(ShapePack* shapePack);
    static ShapePack* UnlockRandomThemeChest();
    static int themesToUnlockChest();
    static int themesUnlockedCount();
    static int themesUnlockedCountTotal();
    static int themeIndex();
    static ShapePack* unlockedLast();
    static ShapePack* GetPackByName(std::string_view packName);

    // Draws the chest picks and the random colours of materials-based themes.
    static engine::Random& random();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static void OfferIdleVisualsBesides(const ShapePack* shown, const ShapePack* left);
    static void DropIdleVisualsBesides(const ShapePack* shown, const ShapePack* left);
};
