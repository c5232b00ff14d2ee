#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "render/Font.h"
#include "render/ui/RichText.h"

namespace uikit {

// One run placed on a line, in pixels from the line's left edge.
struct LaidPiece {
    RichPieceKind kind = RichPieceKind::Text;  // Text or Sprite
    std::string text;
    int pixelSize = 0;
    render::FontStyle fontStyle = render::FontStyle::Regular;
    std::optional<engine::Color> color;
    int sprite = -1;
    float x = 0;
    float width = 0;
};

struct LaidLine {
    std::vector<LaidPiece> pieces;
    float width = 0;
    float height = 0;  // the tallest run's line height
    float ascent = 0;  // the tallest run's ascent, baseline below the line's top
};

struct TextLayout {
    std::vector<LaidLine> lines;
    float width = 0;  // the widest line
    float height = 0;
};

struct TextLayoutSettings {
    float pixelScale = 1.0f;  // pixels per canvas unit
    float sizeScale = 1.0f;   // auto-shrink's factor on every run's size
    bool wrap = false;
    float maxWidth = std::numeric_limits<float>::infinity();  // pixels
};

// Breaks the pieces into lines (at breaks and, when wrapping, between words),
// measuring with the font at the final pixel sizes. A word wider than the line
// stands alone on it. Inline sprites are squares of their run's line height.
TextLayout LayoutText(render::Font& font, const std::vector<RichPiece>& pieces, const TextLayoutSettings& settings);

// Shortens every line wider than maxWidth, ending it with "...".
void FitLinesWithEllipsis(render::Font& font, TextLayout& layout, float maxWidth);

// The longest prefix of text (whole UTF-8 characters, trailing spaces dropped)
// that fits maxWidth pixels with "..." after it; the text itself when it fits, and
// "" when not even "..." does.
std::string FitWithEllipsis(render::Font& font, std::string_view text, int pixelSize, render::FontStyle style,
                            float maxWidth);

}  // namespace uikit
