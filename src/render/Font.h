#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "render/Texture.h"

struct _TTF_Font;

namespace render {

enum class FontStyle : uint8_t { Regular, Bold };

struct TextSize {
    int width = 0;
    int height = 0;
};

// Label text through SDL2_ttf. Measures strings and rasterises runs into
// textures of white glyphs (alpha is coverage) that the UI tints when drawing.
// Rasterised runs are cached by text, size and style.
class Font {
public:
    Font(std::string regularPath, std::string boldPath);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // DejaVu Sans, found when the project was configured.
    static Font& Default();

    // Whether the regular face opened; if not, measuring answers zero sizes and rasterising nothing.
    bool ok();
    TextSize Measure(std::string_view utf8, int pixelSize, FontStyle style = FontStyle::Regular);
    int LineHeight(int pixelSize, FontStyle style = FontStyle::Regular);
    int Ascent(int pixelSize, FontStyle style = FontStyle::Regular);
    // Null for empty text or when the font could not be opened.
    TexturePtr Rasterise(std::string_view utf8, int pixelSize, FontStyle style = FontStyle::Regular);

    size_t cachedRuns() const { return runs_.size(); }
    static constexpr size_t kMaxCachedRuns = 512;

private:
    using RunKey = std::tuple<std::string, int, FontStyle>;
    _TTF_Font* Face(int pixelSize, FontStyle style);

    std::string regularPath_;
    std::string boldPath_;
    bool initialised_ = false;
    std::map<std::pair<int, FontStyle>, _TTF_Font*> faces_;
    // Least recently used runs at the back of order_.
    std::list<RunKey> order_;
    std::map<RunKey, std::pair<TexturePtr, std::list<RunKey>::iterator>> runs_;
};

}  // namespace render
