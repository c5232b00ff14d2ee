/*
 * Splits a label's text into a flat list of styled text, sprite and line break pieces. The parser
 * goes once from left to right: ApplyTag changes the open sizes, colours and bold depth, and each
 * new piece is stamped with the style Current gives at that moment. PlainText skips the parser and
 * cuts only at newlines.
 */
#include "render/ui/RichText.h"

#include <charconv>
#include <cstdlib>

namespace uikit {
namespace {

constexpr float kMaxSize = 1000.0f;

class RichTextParser {
public:
    explicit RichTextParser(const RichStyle& base) : base_(base) {}

    std::vector<RichPiece> Run(std::string_view text) {
        size_t i = 0;
        while (i < text.size()) {
            char ch = text[i];
            if (ch == '\n') {
                Break();
                ++i;
                continue;
            }
            if (ch == '<') {
                size_t close = text.find('>', i + 1);
                // When the tag is refused only the '<' becomes text and reading goes on right
                // after it, so a second '<' directly behind can still open a valid tag.
                if (close != std::string_view::npos && ApplyTag(text.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
            }
            Append(std::string_view(&text[i], 1));
            ++i;
        }
        // Moves the list out, so a parser is good for one Run; ParseRichText makes a new one for
        // each text.
        return std::move(pieces_);
    }

private:
    RichStyle Current() const {
        RichStyle s = base_;
        // The innermost open size or colour wins. Bold is a depth instead: opened twice and closed
        // once it still holds, and a bold base stays bold whatever is closed.
        if (!sizes_.empty()) s.size = sizes_.back();
        if (!colors_.empty()) s.color = colors_.back();
        s.bold = base_.bold || bold_ > 0;
        return s;
    }

    void Append(std::string_view text) {
        RichStyle style = Current();
        // Run appends one character at a time, and this merge joins them again. Only the last
        // piece is tried, so a sprite or a break in between starts a new one.
        if (!pieces_.empty() && pieces_.back().kind == RichPieceKind::Text && pieces_.back().style == style) {
            pieces_.back().text.append(text);
            return;
        }
        pieces_.push_back({RichPieceKind::Text, std::string(text), style, -1});
    }

    void Break() { pieces_.push_back({RichPieceKind::LineBreak, {}, Current(), -1}); }

    std::optional<float> ParseSize(std::string_view value) const {
        bool percent = !value.empty() && value.back() == '%';
        if (percent) value.remove_suffix(1);
        float number = 0;
        auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
        // from_chars stops at the first character it can't use, so the end is compared too: "12px"
        // is refused rather than read as 12.
        if (value.empty() || error != std::errc() || end != value.data() + value.size()) return std::nullopt;
        if (percent) number = base_.size * number / 100.0f;
        // Negated so that a NaN, which from_chars can read, is refused as well. The limit comes
        // after the percentage: 3000% of a base of 40 is 1200, too large.
        if (!(number > 0.0f) || number > kMaxSize) return std::nullopt;
        return number;
    }

    std::optional<int> ParseIndex(std::string_view value) const {
        int index = 0;
        auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), index);
        // Negative numbers parse, but -1 is what pieces without a sprite carry.
        if (value.empty() || error != std::errc() || end != value.data() + value.size() || index < 0) {
            return std::nullopt;
        }
        return index;
    }

    // True when the tag was understood and consumed.
    bool ApplyTag(std::string_view tag) {
        // Names are matched exactly, so capitals or added spaces make a tag unknown.
        if (tag == "br") return Break(), true;
        if (tag == "b") return ++bold_, true;
        if (tag == "/b") return bold_ = bold_ > 0 ? bold_ - 1 : 0, true;
        if (tag == "/size") return PopBack(sizes_), true;
        if (tag == "/color") return PopBack(colors_), true;
        size_t eq = tag.find('=');
        if (eq == std::string_view::npos) return false;
        std::string_view name = tag.substr(0, eq), value = tag.substr(eq + 1);
        if (name == "size") {
            auto size = ParseSize(value);
            if (size) sizes_.push_back(*size);
            return size.has_value();
        }
        if (name == "color") {
            auto color = value.starts_with('#') ? engine::Color::FromHex(value) : std::nullopt;
            if (color) colors_.push_back(*color);
            return color.has_value();
        }
        if (name == "sprite") {
            auto index = ParseIndex(value);
            if (index) pieces_.push_back({RichPieceKind::Sprite, {}, Current(), *index});
            return index.has_value();
        }
        return false;
    }

    template <class T>
    static void PopBack(std::vector<T>& stack) {
        if (!stack.empty()) stack.pop_back();
    }

    RichStyle base_;
    std::vector<float> sizes_;
    std::vector<engine::Color> colors_;
    int bold_ = 0;
    std::vector<RichPiece> pieces_;
};

}  // namespace

std::vector<RichPiece> ParseRichText(std::string_view text, const RichStyle& base) {
    return RichTextParser(base).Run(text);
}

std::vector<RichPiece> PlainText(std::string_view text, const RichStyle& base) {
    std::vector<RichPiece> pieces;
    size_t start = 0;
    // After a final newline, start equals the size; substr allows that and gives an empty line,
    // which adds no text piece. Empty text gives an empty list.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty()) pieces.push_back({RichPieceKind::Text, std::string(line), base, -1});
        if (end == std::string_view::npos) break;
        pieces.push_back({RichPieceKind::LineBreak, {}, base, -1});
        start = end + 1;
    }
    return pieces;
}

}  // namespace uikit
