/*
 * Turns an image's settings into at most one quad. BuildQuad decides whether anything would show
 * and works the quad out in screen pixels; Draw passes the result to the draw list. Neither
 * changes the image, so the quad can also be built without drawing it.
 */
#include "render/ui/Image.h"

#include <algorithm>

#include "engine/math/Mathf.h"

namespace uikit {
namespace {

// A 200x100 rect with aspect 1 becomes 100x100, moved 50 to the right. Empty rects and
// non-positive aspects come back as they are, which keeps both divisions away from zero.
render::Rect FitAspect(const render::Rect& r, float aspect) {
    if (aspect <= 0 || r.width <= 0 || r.height <= 0) return r;
    if (r.width / r.height > aspect) {
        float w = r.height * aspect;
        return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
    float h = r.width / aspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

}  // namespace

bool Image::BuildQuad(const DrawContext& context, render::Quad2D& out) const {
    float amount = engine::Mathf::Clamp01(fillAmount);
    // An amount of 0 hides the image only when a fill method is set. On either false return, out
    // is left untouched.
    if (fillMethod != render::FillMethod::None && amount <= 0.0f) return false;
    engine::Color c = DrawColor(context.groupAlpha);
    if (c.a <= 0.0f) return false;
    out = render::Quad2D{};
    out.rect = context.screen();
    if (preserveAspect && texture && texture->height() > 0) {
        out.rect = FitAspect(out.rect, static_cast<float>(texture->width()) / static_cast<float>(texture->height()));
    }
    out.color = c;
    out.texture = texture;
    out.uv = uv;
    out.shape = shape;
    out.cornerRadius = std::max(0.0f, cornerRadius) * context.pixelScale();
    out.fill = fillMethod;
    out.fillAmount = amount;
    return true;
}

void Image::Draw(const DrawContext& context) const {
    render::Quad2D quad;
    if (BuildQuad(context, quad)) context.list.AddQuad(quad);
}

}  // namespace uikit
