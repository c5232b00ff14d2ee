/*
 * Lays out a label's text and draws it line by line from the top of its rect downwards, with y
 * pointing up. Draw gets its layout from LayoutFor, which returns the cached one while the key
 * matches and otherwise has Build make a new one in pixels. The preferred sizes run their own
 * layout, outside the cache and without shrinking or ellipsis.
 */
#include "render/ui/Label.h"

#include <cmath>
#include <limits>

#include "render/TextDrawing.h"

namespace uikit {

std::vector<RichPiece> Label::Pieces() const {
    RichStyle base{fontSize, bold, std::nullopt};
    return richText ? ParseRichText(text, base) : PlainText(text, base);
}

float Label::preferredWidth() const {
    TextLayoutSettings settings;
    return LayoutText(activeFont(), Pieces(), settings).width;
}

float Label::preferredHeight() const {
    TextLayoutSettings settings;
    settings.wrap = wrap;
    if (RectTransform* rect = rectTransform()) settings.maxWidth = rect->rect().width;
    return LayoutText(activeFont(), Pieces(), settings).height;
}

TextLayout Label::Build(const std::vector<RichPiece>& pieces, float pixelScale, float width, float height) const {
    TextLayoutSettings settings;
    settings.pixelScale = pixelScale;
    settings.wrap = wrap;
    settings.maxWidth = width;
    TextLayout layout = LayoutText(activeFont(), pieces, settings);
    auto fits = [&](const TextLayout& l) { return l.width <= width + 0.5f && l.height <= height + 0.5f; };
    // The full size has failed by now, so the search starts one unit below it. With fontSize 40
    // and minFontSize 12 it covers 12 to 39: 25 is tried first, then 26 to 39 if it fits or 12 to
    // 24 if not, at most five layouts.
    if (autoShrink && !fits(layout) && fontSize > minFontSize) {
        // Bisect the scale on whole canvas units: sizes only grow the text.
        int lo = static_cast<int>(std::ceil(minFontSize)), hi = static_cast<int>(std::floor(fontSize)) - 1;
        TextLayout best;
        bool found = false;
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            settings.sizeScale = static_cast<float>(mid) / fontSize;
            TextLayout trial = LayoutText(activeFont(), pieces, settings);
            if (fits(trial)) {
                best = std::move(trial);
                found = true;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        // Reached when no size fits or the range is empty, as with 12.5 and a minimum of 12 (lo
        // 12, hi 11). The minimum is then used even if the text still overflows.
        if (!found) {
            settings.sizeScale = minFontSize / fontSize;
            best = LayoutText(activeFont(), pieces, settings);
        }
        layout = std::move(best);
    }
    // Comes last, so lines are cut only after shrinking has had its chance.
    if (ellipsis) FitLinesWithEllipsis(activeFont(), layout, width);
    return layout;
}

const TextLayout& Label::LayoutFor(float pixelScale, float widthPixels, float heightPixels) const {
    // Holds what Build depends on. Colours, alignment and the sprite list are missing because they
    // are read at draw time, so changing them costs no new layout. A new setting that affects the
    // layout must be added here. The returned reference shows the new layout after the next
    // rebuild.
    CacheKey key{text, fontSize, minFontSize, pixelScale, widthPixels, heightPixels, bold,
                 wrap, richText, autoShrink, ellipsis, &activeFont()};
    if (!cacheKey_ || !(*cacheKey_ == key)) {
        cached_ = Build(Pieces(), pixelScale, widthPixels, heightPixels);
        cacheKey_ = std::move(key);
    }
    return cached_;
}

void Label::DrawSprite(const DrawContext& context, const LaidPiece& piece, const render::Rect& box) const {
    // A number outside the list draws nothing, but its space in the line stays, since the layout
    // has already placed the other pieces.
    if (piece.sprite < 0 || piece.sprite >= static_cast<int>(sprites.size())) return;
    const InlineSprite& sprite = sprites[piece.sprite];
    engine::Color c = sprite.color * tint;
    c.a *= color.a * context.groupAlpha;
    if (sprite.icon) return Icons::Add(context.list, *sprite.icon, box, c);
    render::Quad2D quad;
    quad.rect = box;
    quad.color = c;
    quad.texture = sprite.texture;
    context.list.AddQuad(quad);
}

void Label::Draw(const DrawContext& context) const {
    if (text.empty()) return;
    render::Rect r = context.screen();
    const TextLayout& layout = LayoutFor(context.pixelScale(), r.width, r.height);
    engine::Color own = DrawColor(context.groupAlpha);
    float top = r.yMax();
    // For a rect from y 0 to 100 and a layout 40 high, the text starts at 70 for Middle and at 40
    // for Bottom.
    if (verticalAlignment == VerticalAlignment::Middle) top = r.y + (r.height + layout.height) * 0.5f;
    if (verticalAlignment == VerticalAlignment::Bottom) top = r.y + layout.height;
    for (const auto& line : layout.lines) {
        float left = r.x;
        if (horizontalAlignment == HorizontalAlignment::Center) left = r.x + (r.width - line.width) * 0.5f;
        if (horizontalAlignment == HorizontalAlignment::Right) left = r.xMax() - line.width;
        // Whole pixels keep glyph runs crisp.
        float baseline = std::round(top - line.ascent);
        for (const auto& piece : line.pieces) {
            float x = std::round(left + piece.x);
            if (piece.kind == RichPieceKind::Sprite) {
                float descent = line.height - line.ascent;
                // The square stands on the bottom of the line, not on the baseline.
                DrawSprite(context, piece, {x, baseline - descent, piece.width, piece.width});
                continue;
            }
            engine::Color c = own;
            // A colour from the markup replaces the label's own but still takes the tint, and
            // fades with the label's alpha and the group's.
            if (piece.color) {
                c = *piece.color * tint;
                c.a *= color.a * context.groupAlpha;
            }
            render::AddText(context.list, activeFont(), piece.text, piece.pixelSize, piece.fontStyle, {x, baseline}, c);
        }
        // Steps by the unrounded height, so rounding the baselines never adds up over many lines.
        top -= line.height;
    }
}

}  // namespace uikit
