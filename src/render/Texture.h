#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.h"

namespace render {

// RGBA8 pixels kept on the CPU, rows bottom to top (as GL samples them). The GL
// back end uploads a texture again whenever its version changes.
class Texture {
public:
    enum class Filter { Linear, Nearest };

    Texture(int width, int height, std::vector<uint8_t> rgba, Filter filter = Filter::Linear);

    uint64_t id() const { return id_; }
    uint32_t version() const { return version_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Filter filter() const { return filter_; }
    const std::vector<uint8_t>& pixels() const { return rgba_; }

    void SetPixel(int x, int y, const engine::Color& color);
    engine::Color GetPixel(int x, int y) const;

private:
    uint64_t id_;
    uint32_t version_ = 1;
    int width_;
    int height_;
    Filter filter_;
    std::vector<uint8_t> rgba_;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace render
