#pragma once

#include "render/DrawList2D.h"
#include "render/Texture.h"
#include "render/ui/Graphic.h"

namespace uikit {

// A filled rectangle, rounded panel, disc or texture, optionally partly filled
// (progress bars, radial timers).
class Image final : public Graphic {
public:
    render::SpriteShape shape = render::SpriteShape::Rect;
    float cornerRadius = 0;  // canvas units, for RoundedRect
    render::TexturePtr texture;
    render::Rect uv{0, 0, 1, 1};
    render::FillMethod fillMethod = render::FillMethod::None;
    float fillAmount = 1.0f;
    // Shrinks the drawn rect to the texture's aspect, centred; the hit area stays the rect.
    bool preserveAspect = false;

    void Draw(const DrawContext& context) const override;
    // The quad Draw would add, or nothing when the image is invisible.
    bool BuildQuad(const DrawContext& context, render::Quad2D& out) const;
};

}  // namespace uikit
