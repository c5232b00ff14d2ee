/*
 * Turns the themes JSON into a list of theme entries. Load reads the file and hands its text to
 * Parse, which sends the list's items one by one through ReadEntry and the smaller readers below
 * it. Fields start at their struct defaults and are overwritten only by values of the right type,
 * so a bad field costs a warning and not the theme. An entry is dropped only when it has no usable
 * name or repeats an earlier one. A document that cannot be used gives an empty catalog, not an
 * exception.
 */
#include "themes/ThemeCatalog.h"

#include <fstream>
#include <sstream>

#include "engine/Log.h"

using nlohmann::json;

namespace {

// Each reader logs a bad value with the theme it belongs to and keeps the default.
struct FieldReader {
    // Both members are references, so the JSON value must outlive the reader. Owner texts built on
    // the spot, as in ReadBurst, live as long as the reader only because it is initialised with
    // braces; a constructor taking the text by reference would leave it dangling.
    const json& object;
    const std::string& owner;

    void Warn(const std::string& key, const std::string& why) const {
        engine::Log::Warning("themes.json: " + owner + "." + key + " " + why + "; the default stands");
    }

    template <class T>
    void Number(const char* key, T& out) const {
        auto it = object.find(key);
        // A missing key is no error: the default stays without a warning. The other readers here
        // do the same.
        if (it == object.end()) return;
        if (it->is_number()) out = it->get<T>();
        else Warn(key, "is not a number");
    }
    void Bool(const char* key, bool& out) const {
        auto it = object.find(key);
        if (it == object.end()) return;
        if (it->is_boolean()) out = it->get<bool>();
        else Warn(key, "is not true or false");
    }
    void String(const char* key, std::string& out) const {
        auto it = object.find(key);
        if (it == object.end()) return;
        if (it->is_string()) out = it->get<std::string>();
        else Warn(key, "is not a text");
    }
    void Color(const char* key, engine::Color& out) const {
        auto it = object.find(key);
        if (it == object.end()) return;
        // The type is tested before the text is fetched, because get<std::string>() throws on any
        // other JSON type. A non-string and a malformed colour both end up as an empty optional
        // and share one warning.
        if (auto c = it->is_string() ? engine::Color::FromHex(it->get<std::string>()) : std::nullopt) out = *c;
        else Warn(key, "is not a #RRGGBB colour");
    }
    void Vector(const char* key, engine::Vector3& out) const {
        auto it = object.find(key);
        if (it == object.end()) return;
        // All three must be numbers before anything is written, so a vector is never half
        // replaced.
        if (it->is_array() && it->size() == 3 && (*it)[0].is_number() && (*it)[1].is_number() && (*it)[2].is_number())
            out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
        else Warn(key, "is not three numbers");
    }
    // Replaces the whole list instead of adding to it. Bad values are left out and the later ones
    // move up: of "#FF0000", 5 and "#0000FF", the blue lands at index 1.
    void Colors(const char* key, std::vector<engine::Color>& out) const {
        auto it = object.find(key);
        if (it == object.end()) return;
        if (!it->is_array()) return Warn(key, "is not a list");
        // Cleared only once the value is known to be a list, so a wrong type keeps the default. An
        // empty list in the file does empty the result.
        out.clear();
        for (const json& value : *it) {
            if (auto c = value.is_string() ? engine::Color::FromHex(value.get<std::string>()) : std::nullopt)
                out.push_back(*c);
            else Warn(key, "holds a value that is not a colour");
        }
    }
    // The pointer leads into the parsed document and holds only while that exists. Null stands for
    // both a missing key and a wrong type, and only the second is logged.
    const json* Object(const char* key) const {
        auto it = object.find(key);
        if (it == object.end()) return nullptr;
        if (it->is_object()) return &*it;
        Warn(key, "is not an object");
        return nullptr;
    }
    const json* Array(const char* key) const {
        auto it = object.find(key);
        if (it == object.end()) return nullptr;
        if (it->is_array()) return &*it;
        Warn(key, "is not a list");
        return nullptr;
    }
};

ThemeMeshPart ReadPart(const json& value, const std::string& owner) {
    ThemeMeshPart part;
    FieldReader r{value, owner};
    // Any text is accepted as the mesh name here; it is not compared with the known kinds.
    r.String("mesh", part.mesh);
    r.Vector("size", part.size);
    r.Number("radius", part.radius);
    r.Number("height", part.height);
    r.Number("majorRadius", part.majorRadius);
    r.Vector("position", part.position);
    r.Vector("rotation", part.rotation);
    r.Color("color", part.color);
    r.Bool("lit", part.lit);
    return part;
}

std::vector<ThemeMeshPart> ReadParts(const FieldReader& r, const char* key) {
    std::vector<ThemeMeshPart> parts;
    const json* list = r.Array(key);
    if (!list) return parts;
    for (const json& value : *list) {
        // The key is added to the owner, so a bad radius in the cap of a theme "Wood" is logged as
        // Wood.cap.radius.
        if (value.is_object()) parts.push_back(ReadPart(value, r.owner + "." + key));
        else r.Warn(key, "holds an entry that is not an object");
    }
    return parts;
}

// No value means no burst at all, whereas an empty object gives a burst with default settings.
std::optional<render::ParticleBurstDef> ReadBurst(const FieldReader& r, const char* key) {
    const json* object = r.Object(key);
    if (!object) return std::nullopt;
    render::ParticleBurstDef burst;
    FieldReader b{*object, r.owner + "." + key};
    b.Number("count", burst.count);
    b.Colors("colors", burst.colors);
    b.Number("minSpeed", burst.minSpeed);
    b.Number("maxSpeed", burst.maxSpeed);
    b.Number("minLifetime", burst.minLifetime);
    b.Number("maxLifetime", burst.maxLifetime);
    b.Number("size", burst.size);
    b.Vector("gravity", burst.gravity);
    b.Vector("direction", burst.direction);
    b.Number("spreadDegrees", burst.spreadDegrees);
    // A burst leaves here with at least one colour, even if the file's list was empty or held
    // nothing but bad values.
    if (burst.colors.empty()) burst.colors = {engine::Color::white()};
    return burst;
}

ThemeSprite ReadSprite(const FieldReader& r, const char* key) {
    ThemeSprite sprite;
    if (const json* object = r.Object(key)) {
        FieldReader s{*object, r.owner + "." + key};
        s.String("icon", sprite.icon);
        s.Color("color", sprite.color);
        s.Color("background", sprite.background);
    }
    return sprite;
}

// The result has at least one palette, and a palette with bad or missing fields keeps white for
// those.
std::vector<ShapePack::Palette> ReadPalettes(const FieldReader& r) {
    std::vector<ShapePack::Palette> palettes;
    if (const json* list = r.Array("palettes")) {
        for (const json& value : *list) {
            if (!value.is_object()) continue;
            ShapePack::Palette p;
            FieldReader f{value, r.owner + ".palettes"};
            f.Color("interface", p.colorInterface);
            f.Color("button", p.colorButton);
            f.Color("backgroundTop", p.colorBackgroundTop);
            f.Color("backgroundBottom", p.colorBackgroundBottom);
            palettes.push_back(p);
        }
    }
    // Also reached when the list had entries but none was an object.
    if (palettes.empty()) {
        r.Warn("palettes", "is missing or empty");
        palettes.emplace_back();
    }
    return palettes;
}

void ReadLooks(const FieldReader& r, ThemeEntry& entry) {
    std::string kind = "default";
    r.String("kind", kind);
    // An unknown kind is logged and the entry stays at Kind::Default.
    if (kind == "rounded") entry.kind = ThemeEntry::Kind::Rounded;
    else if (kind != "default") r.Warn("kind", "is neither \"default\" nor \"rounded\"");
    r.Colors("colors", entry.colors);
    r.Color("colorDefault", entry.colorDefault);
    r.Bool("useRandomMaterial", entry.useRandomMaterial);
    r.Number("bevel", entry.bevel);
    // Checked after reading because Number tests only the type. A bevel of 0.2 is logged and goes
    // back to 0.03, taken from a fresh ThemeEntry so that the default is written in one place; 0
    // and 0.05 themselves are allowed.
    if (entry.bevel < 0.0f || entry.bevel > 0.05f) {
        r.Warn("bevel", "is outside 0 .. 0.05");
        entry.bevel = ThemeEntry{}.bevel;
    }
    entry.palettes = ReadPalettes(r);
    r.Number("cameraSize", entry.cameraSize);
    r.Number("bordersScale", entry.bordersScale);
    entry.cap = ReadParts(r, "cap");
    entry.props = ReadParts(r, "props");
    if (const json* particles = r.Object("particles")) {
        FieldReader p{*particles, r.owner + ".particles"};
        entry.brickParticles = ReadBurst(p, "brick");
        entry.figureParticles = ReadBurst(p, "figure");
    }
}

std::optional<ThemeEntry> ReadEntry(const json& value, size_t position) {
    // The position, counted from 0, identifies the entry in the log only until its name is known;
    // later warnings use the name.
    const std::string where = "themes[" + std::to_string(position) + "]";
    // The order of the tests matters: on a const JSON object, operator[] must not be used with a
    // missing key, so contains comes first, and the text is fetched only once it is known to be a
    // string.
    if (!value.is_object() || !value.contains("name") || !value["name"].is_string() ||
        value["name"].get<std::string>().empty()) {
        engine::Log::Warning("themes.json: " + where + " has no name; skipped");
        return std::nullopt;
    }
    ThemeEntry entry;
    entry.name = value["name"].get<std::string>();
    FieldReader r{value, entry.name};
    // Set before the read, so that the object name remains when "themeName" is missing or not a
    // text.
    entry.themeName = entry.name;
    r.String("themeName", entry.themeName);
    r.Bool("unlockedAlways", entry.unlockedAlways);
    r.Bool("chest", entry.chest);
    ReadLooks(r, entry);
    if (const json* board = r.Object("leaderboard")) {
        FieldReader b{*board, entry.name + ".leaderboard"};
        b.String("name", entry.leaderboardsName);
        b.Color("color", entry.leaderboardsColor);
    }
    if (const json* sprites = r.Object("sprites")) {
        FieldReader s{*sprites, entry.name + ".sprites"};
        entry.themeIcon = ReadSprite(s, "icon");
        entry.themeIconLocked = ReadSprite(s, "iconLocked");
        entry.spriteNewTheme = ReadSprite(s, "newTheme");
        entry.progressBarSkinSprite = ReadSprite(s, "progressBar");
    }
    // A deep copy, needed because the document it comes from is destroyed when Parse returns.
    if (const json* store = r.Object("store")) entry.store = *store;
    return entry;
}

}  // namespace

ThemeCatalog ThemeCatalog::Parse(std::string_view text) {
    ThemeCatalog catalog;
    // The last argument turns exceptions off; broken JSON comes back as a discarded value, which
    // the next test catches.
    json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("themes") ||
        !document["themes"].is_array()) {
        engine::Log::Error("themes.json: not an object with a \"themes\" list; no themes");
        return catalog;
    }
    const json& list = document["themes"];
    for (size_t i = 0; i < list.size(); ++i) {
        std::optional<ThemeEntry> entry = ReadEntry(list[i], i);
        if (!entry) continue;
        bool duplicate = false;
        // The first theme of a name wins. Names must be unique because the unlock key is built
        // from them, and two equal ones would unlock together.
        for (const ThemeEntry& known : catalog.themes) duplicate |= known.name == entry->name;
        if (duplicate) {
            engine::Log::Warning("themes.json: a second theme named " + entry->name + "; skipped");
            continue;
        }
        catalog.themes.push_back(std::move(*entry));
    }
    return catalog;
}

ThemeCatalog ThemeCatalog::Load(const std::string& path) {
    // Binary mode passes the bytes to the parser unchanged, without line-end translation.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        engine::Log::Error("themes.json: cannot read " + path + "; no themes");
        return {};
    }
    std::ostringstream text;
    text << file.rdbuf();
    // The temporary string lives until Parse returns, which is long enough for its string_view
    // because the catalog keeps copies. An empty file takes this path too and ends in the error
    // for an unusable document.
    return Parse(text.str());
}
