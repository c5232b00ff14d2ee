#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "render/ParticleSystem.h"
#include "themes/ShapePack.h"
#include "themes/ThemeSprite.h"

// One procedural mesh of a cap or of props, placed in its object's frame.
struct ThemeMeshPart {
    // "box", "roundedBox", "cylinder", "cone", "sphere" or "torus".
    std::string mesh = "box";
    engine::Vector3 size = engine::Vector3::one();  // box, roundedBox
    float radius = 0.5f;                            // roundedBox corners, cylinder, cone, sphere, torus tube
    float height = 1.0f;                            // cylinder, cone
    float majorRadius = 0.5f;                       // torus
    engine::Vector3 position;
    engine::Vector3 rotation;  // Euler degrees
    engine::Color color = engine::Color::white();
    bool lit = true;
};

// A theme entry of assets/themes.json, as read.
struct ThemeEntry {
    enum class Kind { Default, Rounded };

    std::string name;  // object name of the pack: the stored unlock key uses it
    Kind kind = Kind::Default;
    std::string themeName;
    bool unlockedAlways = false;
    bool chest = false;
    std::vector<engine::Color> colors;
    engine::Color colorDefault = engine::Color::white();
    bool useRandomMaterial = false;  // materials-based themes only
    float bevel = 0.03f;             // edge bevel of the brick, engine units
    std::vector<ShapePack::Palette> palettes;
    float cameraSize = 3.4f;
    float bordersScale = 1.0f;
    std::vector<ThemeMeshPart> cap;
    std::vector<ThemeMeshPart> props;
    // Bursts for destroyed bricks and for destroyed figures; none when absent.
    std::optional<render::ParticleBurstDef> brickParticles;
    std::optional<render::ParticleBurstDef> figureParticles;
    std::string leaderboardsName;
    engine::Color leaderboardsColor = engine::Color::white();
    ThemeSprite themeIcon;
    ThemeSprite themeIconLocked;
    ThemeSprite spriteNewTheme;
    ThemeSprite progressBarSkinSprite;
    nlohmann::json store = nlohmann::json::object();
};

// Every theme of the game, in store order. Bad entries are logged and skipped;
// bad fields take their defaults.
//
// assets/themes.json: {"themes": [entry, ...]}; an entry:
//   "name"            object name of the pack (stored unlock keys use it), required, unique
//   "kind"            "default" (colours) or "rounded" (one material per colour)
//   "themeName"       shown in the store, matched by leaderboard entries (default: name)
//   "unlockedAlways", "chest"   unlocked without a key / can come from a chest
//   "colors", "colorDefault"    brick colours "#RRGGBB" and the neutral one
//   "useRandomMaterial"         rounded kind: bricks take the colours in turn
//   "bevel"           edge bevel of a brick, 0 .. 0.05 units
//   "palettes"        [{"interface", "button", "backgroundTop", "backgroundBottom"}]
//   "cameraSize", "bordersScale"
//   "cap", "props"    [{"mesh": box|roundedBox|cylinder|cone|sphere|torus, "size": [x,y,z],
//                       "radius", "height", "majorRadius", "position", "rotation", "color", "lit"}]
//   "particles"       {"brick": burst, "figure": burst}; burst: "count", "colors", "minSpeed",
//                     "maxSpeed", "minLifetime", "maxLifetime", "size", "gravity", "direction",
//                     "spreadDegrees"
//   "leaderboard"     {"name", "color"}
//   "sprites"         {"icon", "iconLocked", "newTheme", "progressBar"}: {"icon", "color", "background"};
//                     a theme with "newTheme" is remembered as newly unlocked until equipped
//   "store"           free-form page and tile data for the store screens
struct ThemeCatalog {
    std::vector<ThemeEntry> themes;

    static ThemeCatalog Parse(std::string_view text);
    static ThemeCatalog Load(const std::string& path);
};
