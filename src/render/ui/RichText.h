#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace uikit {

enum class RichPieceKind { Text, Sprite, LineBreak };

struct RichStyle {
    float size = 40;  // canvas units
    bool bold = false;
    // None: the label's own colour (so state tints and fades reach it).
    std::optional<engine::Color> color;

    bool operator==(const RichStyle&) const = default;
};

struct RichPiece {
    RichPieceKind kind = RichPieceKind::Text;
    std::string text;
    RichStyle style;
    int sprite = -1;

    bool operator==(const RichPiece&) const = default;
};

// Parses the label markup: <size=N> (canvas units, or N% of the base size),
// <color=#RRGGBB> or #RRGGBBAA, <b>, their closing tags, <br>, <sprite=N> and "\n".
// A tag that is unknown or malformed stays in the text as written; a tag left open
// runs to the end; a closing tag with nothing open is dropped. Adjacent text of one
// style comes back as one piece.
std::vector<RichPiece> ParseRichText(std::string_view text, const RichStyle& base);
// The same text with no markup: only "\n" breaks.
std::vector<RichPiece> PlainText(std::string_view text, const RichStyle& base);

}  // namespace uikit
