#pragma once

#include <optional>
#include <string>
#include <vector>

#include "render/Font.h"
#include "render/Texture.h"
#include "render/ui/Graphic.h"
#include "render/ui/Icons.h"
#include "render/ui/TextLayout.h"

namespace uikit {

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

// What <sprite=N> draws: an icon, else a texture, in its own colour.
struct InlineSprite {
    std::optional<Icon> icon;
    render::TexturePtr texture;
    engine::Color color = engine::Color::white();
};

// Text in its rect, through the project font, with the markup of ParseRichText.
// Sizes are canvas units. Layout is cached until the text, the style or the rect
// changes; rasterised runs are cached by the font.
class Label final : public Graphic {
public:
    // Text does not take the pointer unless asked, so a caption never hides what lies under it.
    Label() { raycastTarget = false; }

    std::string text;
    float fontSize = 40;
    HorizontalAlignment horizontalAlignment = HorizontalAlignment::Center;
    VerticalAlignment verticalAlignment = VerticalAlignment::Middle;
    bool bold = false;
    bool wrap = true;
    bool richText = true;
    // Shrinks the text, down to minFontSize, until it fits the rect.
    bool autoShrink = false;
    float minFontSize = 12;
    // Lines still too wide end in "...".
    bool ellipsis = false;
    std::vector<InlineSprite> sprites;
    render::Font* font = nullptr;  // none: the default font

    render::Font& activeFont() const { return font ? *font : render::Font::Default(); }
    std::vector<RichPiece> Pieces() const;
    // The widest line without wrapping, and the height at the rect's width, in canvas units.
    float preferredWidth() const;
    float preferredHeight() const;
    // The layout as drawn for a rect of the given size in pixels.
    const TextLayout& LayoutFor(float pixelScale, float widthPixels, float heightPixels) const;

    void Draw(const DrawContext& context) const override;

private:
    struct CacheKey {
        std::string text;
        float fontSize, minFontSize, pixelScale, width, height;
        bool bold, wrap, richText, autoShrink, ellipsis;
        const render::Font* font;
        bool operator==(const CacheKey&) const = default;
    };
    TextLayout Build(const std::vector<RichPiece>& pieces, float pixelScale, float width, float height) const;
    void DrawSprite(const DrawContext& context, const LaidPiece& piece, const render::Rect& box) const;

    mutable std::optional<CacheKey> cacheKey_;
    mutable TextLayout cached_;
};

}  // namespace uikit
