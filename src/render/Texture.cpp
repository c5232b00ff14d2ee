/*
 * Stores a texture as one flat byte array, four bytes per pixel and row after row, and converts
 * colours to and from it. SetPixel and GetPixel use the same offset formula, and each write raises
 * the version that tells users of the pixels about the change.
 */
#include "render/Texture.h"

#include <atomic>
#include <cassert>

#include "engine/math/Mathf.h"

namespace render {

namespace {
// Atomic, so textures made on different threads still get distinct ids.
std::atomic<uint64_t> nextTextureId{1};

// Clamps, then rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128, and 1.7 becomes 255.
uint8_t ToByte(float v) { return static_cast<uint8_t>(engine::Mathf::Clamp01(v) * 255.0f + 0.5f); }
}  // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, Filter filter)
    : id_(nextTextureId++), width_(width), height_(height), filter_(filter), rgba_(std::move(rgba)) {
    assert(width > 0 && height > 0 && "a texture needs a positive size");
    assert(rgba_.size() == static_cast<size_t>(width) * height * 4 && "texture pixels must be width*height RGBA8");
}

void Texture::SetPixel(int x, int y, const engine::Color& color) {
    assert(x >= 0 && y >= 0 && x < width_ && y < height_ && "texture pixel out of range");
    uint8_t* p = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(color.r);
    p[1] = ToByte(color.g);
    p[2] = ToByte(color.b);
    p[3] = ToByte(color.a);
    ++version_;
}

engine::Color Texture::GetPixel(int x, int y) const {
    assert(x >= 0 && y >= 0 && x < width_ && y < height_ && "texture pixel out of range");
    const uint8_t* p = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
    return engine::Color::FromBytes(p[0], p[1], p[2], p[3]);
}

}  // namespace render
