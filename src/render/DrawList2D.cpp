/*
 * Records a frame's quads, storing beside each one the clip in force when it was added, so quads_
 * and clips_ stay matched by index, and folds neighbouring quads into draw batches on request.
 */
#include "render/DrawList2D.h"

#include <algorithm>
#include <cassert>

namespace render {

Rect Rect::Intersection(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that do not meet give a zero size, never a negative one: x spans 0 to 10 and 20
    // to 30 give width max(0, 10 - 20) = 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void DrawList2D::Clear() {
    quads_.clear();
    clips_.clear();
    clipStack_.clear();
}

void DrawList2D::AddQuad(const Quad2D& quad) {
    if (quad.rect.width <= 0 || quad.rect.height <= 0) return;
    quads_.push_back(quad);
    clips_.push_back(clipStack_.empty() ? std::nullopt : std::optional<Rect>(clipStack_.back()));
}

void DrawList2D::AddImage(const TexturePtr& texture, const engine::Vector2& origin, const engine::Color& tint,
                          float scale) {
    if (!texture) return;
    Quad2D quad;
    quad.rect = {origin.x, origin.y, texture->width() * scale, texture->height() * scale};
    quad.color = tint;
    quad.texture = texture;
    AddQuad(quad);
}

void DrawList2D::PushClip(const Rect& rect) {
    // Each entry is already cut by those below it, so AddQuad needs only the top.
    clipStack_.push_back(clipStack_.empty() ? rect : Rect::Intersection(clipStack_.back(), rect));
}

void DrawList2D::PopClip() {
    assert(!clipStack_.empty() && "PopClip without a matching PushClip");
    if (!clipStack_.empty()) clipStack_.pop_back();
}

std::vector<DrawBatch2D> DrawList2D::Batches() const {
    std::vector<DrawBatch2D> batches;
    for (uint32_t i = 0; i < quads_.size(); ++i) {
        const Texture* texture = quads_[i].texture.get();
        // Only the last batch may grow, which keeps submission order: textures A, A, B, A give
        // counts 2, 1, 1.
        if (!batches.empty() && batches.back().texture == texture && batches.back().clip == clips_[i]) {
            ++batches.back().count;
            continue;
        }
        batches.push_back({i, 1, texture, clips_[i]});
    }
    return batches;
}

}  // namespace render
