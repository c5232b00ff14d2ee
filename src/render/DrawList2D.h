#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "render/Texture.h"

namespace render {

// Screen rectangle in drawable pixels, origin bottom left, y up.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    bool Contains(const engine::Vector2& p) const { return p.x >= x && p.y >= y && p.x < xMax() && p.y < yMax(); }
    static Rect Intersection(const Rect& a, const Rect& b);
    bool operator==(const Rect&) const = default;
};

// Procedural sprite shapes, cut out by the UI shader with an anti-aliased edge.
enum class SpriteShape : uint8_t { Rect, RoundedRect, Circle };
// How a fill amount below 1 hides part of a quad (progress bars, radial timers).
// Horizontal grows from the left, Vertical from the bottom, Radial clockwise from the top.
enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial };

struct Quad2D {
    Rect rect;
    engine::Color color = engine::Color::white();
    TexturePtr texture;  // none: a flat colour
    Rect uv{0, 0, 1, 1};
    SpriteShape shape = SpriteShape::Rect;
    float cornerRadius = 0;  // pixels, for RoundedRect
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;
};

// Consecutive quads that one draw call covers: same texture, same clip.
struct DrawBatch2D {
    uint32_t first = 0;
    uint32_t count = 0;
    const Texture* texture = nullptr;
    std::optional<Rect> clip;
};

// The frame's screen-space drawing, in submission order (later on top). Both
// back ends accept it; the GL one draws it after the 3D scene.
class DrawList2D {
public:
    void Clear();
    void AddQuad(const Quad2D& quad);
    // Draws a texture (a rasterised text run, say) at its pixel size with its lower-left corner at origin.
    void AddImage(const TexturePtr& texture, const engine::Vector2& origin, const engine::Color& tint,
                  float scale = 1.0f);
    // Later quads are clipped to rect (intersected with any clip already pushed).
    void PushClip(const Rect& rect);
    void PopClip();

    const std::vector<Quad2D>& quads() const { return quads_; }
    const std::vector<std::optional<Rect>>& clips() const { return clips_; }
    std::vector<DrawBatch2D> Batches() const;

private:
    std::vector<Quad2D> quads_;
    std::vector<std::optional<Rect>> clips_;  // one per quad
    std::vector<Rect> clipStack_;
};

}  // namespace render
