/*
 * Stores the gradient only as the two pixels of one texture, so changing the colours rewrites
 * those pixels and the texture pointer stays the same.
 */
#include "render/GradientBackground.h"

namespace render {

GradientBackground::GradientBackground(const engine::Color& bottom, const engine::Color& top)
    : texture_(std::make_shared<Texture>(1, 2, std::vector<uint8_t>(8, 255))) {
    SetColors(bottom, top);
}

void GradientBackground::SetColors(const engine::Color& bottom, const engine::Color& top) {
    texture_->SetPixel(0, 0, bottom);
    texture_->SetPixel(0, 1, top);
}

}  // namespace render
