/*
 * Draws each shape by giving Generate a function that returns the coverage at a point, which
 * becomes the pixel's alpha. The rounded rectangle and the circle share one distance function,
 * while the soft disc fades with the distance from its centre.
 */
#include "render/ProceduralSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/math/Mathf.h"

namespace render::ProceduralSprites {

namespace {

// Fills a white texture whose alpha is coverage(x, y) at each pixel centre.
TexturePtr Generate(int width, int height, const std::function<float(float, float)>& coverage) {
    // At least one pixel each way, so the buffer is never empty.
    width = std::max(1, width);
    height = std::max(1, height);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float a = engine::Mathf::Clamp01(coverage(x + 0.5f, y + 0.5f));
            // Adding 0.5 rounds to nearest: coverage 0.5 becomes 128. Only the fourth byte is
            // written, so the colour stays white.
            pixels[(static_cast<size_t>(y) * width + x) * 4 + 3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
        }
    return std::make_shared<Texture>(width, height, std::move(pixels));
}

// Signed distance from a rounded rectangle centred in a w×h area (negative inside).
float RoundedRectDistance(float x, float y, float w, float h, float r) {
    // Positive only beyond the centre of the corner arc on this axis.
    float qx = std::fabs(x - w * 0.5f) - (w * 0.5f - r);
    float qy = std::fabs(y - h * 0.5f) - (h * 0.5f - r);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

}  // namespace

TexturePtr RoundedRect(int width, int height, float cornerRadius) {
    float r = engine::Mathf::Clamp(cornerRadius, 0.0f, std::min(width, height) * 0.5f);
    float w = static_cast<float>(width), h = static_cast<float>(height);
    // Turns distance into a ramp one pixel wide: -0.5 is opaque, 0 is half covered and 0.5 is
    // clear.
    return Generate(width, height, [=](float x, float y) { return 0.5f - RoundedRectDistance(x, y, w, h, r); });
}

TexturePtr Circle(int diameter) {
    float d = static_cast<float>(diameter);
    // A radius of half the side leaves no straight edges.
    return Generate(diameter, diameter, [=](float x, float y) { return 0.5f - RoundedRectDistance(x, y, d, d, d * 0.5f); });
}

TexturePtr SoftDisc(int diameter) {
    float radius = diameter * 0.5f;
    return Generate(diameter, diameter, [=](float x, float y) {
        float t = std::hypot(x - radius, y - radius) / radius;
        float falloff = 1.0f - engine::Mathf::Clamp01(t);
        // Smooth curve that is flat at both ends, so neither centre nor rim shows an edge; 0.25
        // gives about 0.156.
        return falloff * falloff * (3.0f - 2.0f * falloff);
    });
}

}  // namespace render::ProceduralSprites
