#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Handle.h"
#include "engine/Template.h"
#include "engine/math/Color.h"
#include "gameplay/PoolManager.h"
#include "render/Bounds.h"
#include "themes/ThemeSprite.h"

class Shape;

// One theme: a brick visual that carries the theme's whole look. The entries of
// ThemeManager::packs are inactive template objects ("prefabs") kept under the
// manager; every brick shows a pooled instance of the active one, built from `prefab`.
class ShapePack : public PoolManager::IPoolable {
public:
    static constexpr const char* KEY_UNLOCKED = "ShapePack.unlocked:";
    static constexpr const char* KEY_UNLOCKED_MARK = "ShapePack.unlockedmark";
    static constexpr const char* KEY_UNLOCKED_NAME = "ShapePack.unlockedname";
    static constexpr const char* KEY_PALETTE = "ShapePack.KEY_PALETTE";

    struct Palette {
        engine::Color colorInterface = engine::Color::white();
        engine::Color colorButton = engine::Color::white();
        engine::Color colorBackgroundTop = engine::Color::white();
        engine::Color colorBackgroundBottom = engine::Color::white();
    };

    // The in-memory palette index; -1 until first read from the store.
    static int mPaletteIndex;

    engine::Handle<Shape> shapeDefault;
    std::string themeName;
    ThemeSprite themeIcon;
    ThemeSprite themeIconLocked;
    bool unlockedAlways = false;
    // Two visuals with the same valid cap belong to the same theme.
    engine::Template cap;
    engine::Template particleSystemEffect;
    engine::Template particleSystemEffect2;
    engine::Template props;
    float bordersScale = 1.0f;
    std::vector<Palette> palettes;
    ThemeSprite spriteNewTheme;
    std::string leaderboardsName;
    engine::Color leaderboardsColor = engine::Color::white();
    bool calloutsParticlesEnabled = true;
    float cameraSize = 3.4f;
    ThemeSprite progressBarSkinSprite;
    // Store page and tile data of the theme entry, read by the store screens. One
    // document for the theme: every brick's visual of it carries the same.
    std::shared_ptr<const nlohmann::json> storeData = NoStoreData();
    // On the entries of ThemeManager::packs: the template they were made from, whose
    // instances the pool hands out to bricks.
    engine::Template prefab;

    engine::Handle<Shape> shape;

    // Poolable contract.
    int sceneIndex() const override { return sceneIndex_; }
    bool active() const override { return active_; }
    void Release() override;
    void Activate() override;

    virtual int colorsMax() const = 0;
    virtual void Blink() {}
    // -1 is the theme's neutral colour.
    virtual void SetColor(int colorIndex) = 0;

    // An empty object, shared by the packs of entries without store data.
    static const std::shared_ptr<const nlohmann::json>& NoStoreData();

    // The object name, which the stored unlock keys use.
    const std::string& objectName() const;

    bool unlocked() const;
    void Unlock();
    void Equip();

    static int paletteIndex();
    static void NextPalette();
    static bool unlockedMark();
    static void ClearUnlockedMark();

    const Palette& palette() const;
    engine::Color colorInterface() const { return palette().colorInterface; }
    engine::Color colorButton() const { return palette().colorButton; }
    engine::Color colorBackgroundTop() const { return palette().colorBackgroundTop; }
    engine::Color colorBackgroundBottom() const { return palette().colorBackgroundBottom; }

    // Per-brick operations (the brick forwards its flags here).
    void SetRounded(bool active);
    void Clear();
    void SetRightBorders(bool active);
    void SetLeftBorders(bool active);
    void SetTopBorders(bool active);
    void SetBottomBorders(bool active);
    void SetBorders(bool top, bool bottom, bool left, bool right);
    bool visible() const;
    render::Bounds bounds() const;

protected:
    void Awake() override;

private:
    int sceneIndex_ = 0;
    bool active_ = false;
};
