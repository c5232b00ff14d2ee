#pragma once

#include "engine/math/Color.h"
#include "render/Texture.h"

namespace render {

// A two-pixel texture, bottom and top, stretched over the whole viewport with
// linear filtering so it reads as a smooth vertical gradient.
class GradientBackground {
public:
    GradientBackground(const engine::Color& bottom, const engine::Color& top);

    void SetColors(const engine::Color& bottom, const engine::Color& top);
    engine::Color bottom() const { return texture_->GetPixel(0, 0); }
    engine::Color top() const { return texture_->GetPixel(0, 1); }
    const TexturePtr& texture() const { return texture_; }

private:
    TexturePtr texture_;
};

}  // namespace render
