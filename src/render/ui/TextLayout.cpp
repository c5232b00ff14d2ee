/*
 * Lays styled pieces out into measured lines and shortens lines that are too wide. LayoutText
 * feeds the pieces in order to a LineBuilder, which fills one open line, closes it at a break or a
 * wrap, and hands the result over in Done; the builder is spent after that. FitLinesWithEllipsis
 * works later, on a finished layout, and cuts text runs through FitWithEllipsis. Widths come from
 * the font at whole pixel sizes, so positions are pixels, not canvas units.
 */
#include "render/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace uikit {
namespace {

using render::Font;
using render::FontStyle;

constexpr std::string_view kEllipsis = "...";

FontStyle StyleOf(const RichStyle& s) { return s.bold ? FontStyle::Bold : FontStyle::Regular; }

float TextWidth(Font& font, std::string_view text, int pixelSize, FontStyle style) {
    return text.empty() ? 0.0f : static_cast<float>(font.Measure(text, pixelSize, style).width);
}

class LineBuilder {
public:
    LineBuilder(Font& font, const TextLayoutSettings& settings) : font_(font), settings_(settings) {}

    // Rounds to a whole size, as 10 * 0.5 * 1.25 = 6.25 gives 6, and keeps at least 1 however
    // small the scales get.
    int PixelSize(const RichStyle& style) const {
        return std::max(1, static_cast<int>(std::lround(style.size * settings_.sizeScale * settings_.pixelScale)));
    }

    // Cuts the text into alternating runs of spaces and of anything else, so "go  now" becomes
    // "go", two spaces and "now". Only the plain space separates words; a tab stays inside its
    // word.
    void AddText(const RichPiece& piece) {
        const std::string& text = piece.text;
        size_t i = 0;
        while (i < text.size()) {
            bool space = text[i] == ' ';
            size_t end = i;
            while (end < text.size() && (text[end] == ' ') == space) ++end;
            AddToken(piece, std::string_view(text).substr(i, end - i), space);
            i = end;
        }
    }

    void AddSprite(const RichPiece& piece) {
        int px = PixelSize(piece.style);
        float side = static_cast<float>(font_.LineHeight(px, StyleOf(piece.style)));
        if (side <= 0) side = static_cast<float>(px);
        endsWithBreak_ = false;
        WrapBefore(side);
        LaidPiece laid;
        laid.kind = RichPieceKind::Sprite;
        laid.pixelSize = px;
        laid.sprite = piece.sprite;
        laid.x = line_.width;
        laid.width = side;
        Grow(laid, px, StyleOf(piece.style));
        line_.pieces.push_back(std::move(laid));
    }

    void Break(const RichStyle& style) {
        // An empty line has measured nothing yet; without this a blank line would have no height.
        if (line_.pieces.empty()) Measure(PixelSize(style), StyleOf(style));
        Finish();
        endsWithBreak_ = true;
    }

    // A text ending in a break ends with an empty line, as the break asked for.
    TextLayout Done(const RichStyle& lastStyle) {
        // Text with no pieces still gets one line, so it has the height of its style.
        if (!line_.pieces.empty() || layout_.lines.empty() || endsWithBreak_) Break(lastStyle);
        for (const auto& line : layout_.lines) {
            layout_.width = std::max(layout_.width, line.width);
            layout_.height += line.height;
        }
        return std::move(layout_);
    }

private:
    void AddToken(const RichPiece& piece, std::string_view token, bool space) {
        int px = PixelSize(piece.style);
        FontStyle style = StyleOf(piece.style);
        endsWithBreak_ = false;
        // Spaces at the start of a wrapped line would push it off its alignment.
        if (space && line_.pieces.empty() && wrapped_) return;
        float width = TextWidth(font_, token, px, style);
        // Spaces don't wrap: they stay on the line they follow, and Finish trims them if that line
        // ends there.
        if (!space) WrapBefore(width);
        LaidPiece* last = line_.pieces.empty() ? nullptr : &line_.pieces.back();
        if (last && last->kind == RichPieceKind::Text && last->pixelSize == px && last->fontStyle == style &&
            last->color == piece.style.color) {
            last->text.append(token);
            last->width += width;
        } else {
            LaidPiece laid;
            laid.text = std::string(token);
            laid.pixelSize = px;
            laid.fontStyle = style;
            laid.color = piece.style.color;
            laid.x = line_.width;
            laid.width = width;
            line_.pieces.push_back(std::move(laid));
        }
        line_.width += width;
        Measure(px, style);
    }

    void Grow(const LaidPiece& laid, int px, FontStyle style) {
        line_.width += laid.width;
        Measure(px, style);
    }

    void Measure(int px, FontStyle style) {
        line_.height = std::max(line_.height, static_cast<float>(font_.LineHeight(px, style)));
        line_.ascent = std::max(line_.ascent, static_cast<float>(font_.Ascent(px, style)));
    }

    void WrapBefore(float width) {
        if (!settings_.wrap || line_.pieces.empty()) return;
        if (line_.width - TrailingSpace() + width <= settings_.maxWidth + 0.01f) return;
        Finish();
        wrapped_ = true;
    }

    // Width of the spaces ending the last run, found as the run's width less that of its trimmed
    // text: 50 for "go on " less 44 for "go on" gives 6. A run of spaces alone counts whole.
    float TrailingSpace() const {
        if (line_.pieces.empty() || line_.pieces.back().kind != RichPieceKind::Text) return 0;
        const LaidPiece& last = line_.pieces.back();
        size_t keep = last.text.find_last_not_of(' ');
        if (keep == last.text.size() - 1) return 0;
        std::string_view trimmed = std::string_view(last.text).substr(0, keep == std::string::npos ? 0 : keep + 1);
        return last.width - TextWidth(font_, trimmed, last.pixelSize, last.fontStyle);
    }

    void Finish() {
        float trailing = TrailingSpace();
        if (trailing > 0) {
            LaidPiece& last = line_.pieces.back();
            // For a run of spaces alone the search gives npos, and npos + 1 wraps to 0, so the
            // whole text goes and the run is dropped below.
            last.text.erase(last.text.find_last_not_of(' ') + 1);
            last.width -= trailing;
            line_.width -= trailing;
            if (last.text.empty()) line_.pieces.pop_back();
        }
        layout_.lines.push_back(std::move(line_));
        // Moving a line out leaves its width, height and ascent behind, so a fresh one must take
        // its place.
        line_ = LaidLine{};
        wrapped_ = false;
    }

    Font& font_;
    const TextLayoutSettings& settings_;
    TextLayout layout_;
    LaidLine line_;
    bool wrapped_ = false;
    bool endsWithBreak_ = false;
};

// Byte offsets where UTF-8 characters start.
std::vector<size_t> CharacterStarts(std::string_view text) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes have 10 as their top bits: in C3 A9 the second gives A9 & C0 = 80 and
        // isn't a start.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    }
    return starts;
}

std::string WithEllipsis(std::string_view text, size_t bytes) {
    std::string prefix(text.substr(0, bytes));
    prefix.erase(prefix.find_last_not_of(' ') + 1);
    return prefix + std::string(kEllipsis);
}

}  // namespace

TextLayout LayoutText(Font& font, const std::vector<RichPiece>& pieces, const TextLayoutSettings& settings) {
    LineBuilder builder(font, settings);
    RichStyle last = pieces.empty() ? RichStyle{} : pieces.back().style;
    for (const auto& piece : pieces) {
        switch (piece.kind) {
            case RichPieceKind::Text: builder.AddText(piece); break;
            case RichPieceKind::Sprite: builder.AddSprite(piece); break;
            case RichPieceKind::LineBreak: builder.Break(piece.style); break;
        }
    }
    return builder.Done(last);
}

std::string FitWithEllipsis(Font& font, std::string_view text, int pixelSize, FontStyle style, float maxWidth) {
    if (TextWidth(font, text, pixelSize, style) <= maxWidth) return std::string(text);
    std::vector<size_t> starts = CharacterStarts(text);
    // Widths grow with the prefix, so the longest fitting one is found by bisection.
    size_t lo = 0, hi = starts.size();
    // lo and hi count characters kept. Rounding mid up lets lo = mid move on when the two are one
    // apart. With five characters of which two fit, mid is 3 (no), 1 (yes), then 2 (yes).
    while (lo < hi) {
        size_t mid = (lo + hi + 1) / 2;
        // The prefix of mid characters ends where character mid starts, counting from 0, or at the
        // text's end when it keeps them all.
        size_t bytes = mid < starts.size() ? starts[mid] : text.size();
        if (TextWidth(font, WithEllipsis(text, bytes), pixelSize, style) <= maxWidth) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    std::string fitted = WithEllipsis(text, lo < starts.size() ? starts[lo] : text.size());
    return TextWidth(font, fitted, pixelSize, style) <= maxWidth ? fitted : std::string();
}

void FitLinesWithEllipsis(Font& font, TextLayout& layout, float maxWidth) {
    for (auto& line : layout.lines) {
        if (line.width <= maxWidth + 0.01f) continue;
        // Finds the first run to cross the edge. With maxWidth 100 and runs at 0 to 60 and 60 to
        // 130, the second is cut to a room of 40, and whatever follows it is dropped.
        size_t i = 0;
        while (i < line.pieces.size() && line.pieces[i].x + line.pieces[i].width <= maxWidth) ++i;
        if (i == line.pieces.size()) continue;
        LaidPiece& cut = line.pieces[i];
        float room = maxWidth - cut.x;
        if (cut.kind == RichPieceKind::Text) {
            cut.text = FitWithEllipsis(font, cut.text, cut.pixelSize, cut.fontStyle, room);
            cut.width = TextWidth(font, cut.text, cut.pixelSize, cut.fontStyle);
            line.pieces.resize(i + 1);
        } else {
            LaidPiece dots = cut;
            dots.kind = RichPieceKind::Text;
            dots.sprite = -1;
            dots.text = std::string(kEllipsis);
            dots.width = TextWidth(font, kEllipsis, dots.pixelSize, dots.fontStyle);
            line.pieces.resize(i);
            line.pieces.push_back(std::move(dots));
        }
        line.width = line.pieces.empty() ? 0 : line.pieces.back().x + line.pieces.back().width;
    }
    // The lines may have shrunk, so the widest is sought again; heights stay as they were laid
    // out.
    layout.width = 0;
    for (const auto& line : layout.lines) layout.width = std::max(layout.width, line.width);
}

}  // namespace uikit
