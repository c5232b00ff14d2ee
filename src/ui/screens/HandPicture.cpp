#include "ui/screens/HandPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

using engine::Color;
using engine::Vector2;

namespace {

constexpr int kHandPixels = 192;
const Color kOutline = Color::FromBytes(34, 30, 44);

float RoundBox(Vector2 p, Vector2 min, Vector2 max, float radius) {
    Vector2 centre{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
    Vector2 half{(max.x - min.x) * 0.5f - radius, (max.y - min.y) * 0.5f - radius};
    float qx = std::fabs(p.x - centre.x) - half.x;
    float qy = std::fabs(p.y - centre.y) - half.y;
    float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Capsule(Vector2 p, Vector2 a, Vector2 b, float radius) {
    Vector2 pa = p - a, ba = b - a;
    float h = engine::Mathf::Clamp01((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y));
    return (pa - ba * h).magnitude() - radius;
}

// Signed distances to the parts of a pointing hand in the unit square: index finger
// up, the others folded into the palm, the thumb out to the left.
constexpr int kPartCount = 5;

float PartDistance(int part, Vector2 p) {
    switch (part) {
        case 0: return RoundBox(p, {0.33f, 0.40f}, {0.51f, 0.97f}, 0.09f);
        case 1: return RoundBox(p, {0.30f, 0.04f}, {0.86f, 0.56f}, 0.15f);
        case 2: return Capsule(p, {0.36f, 0.34f}, {0.16f, 0.56f}, 0.075f);
        case 3: return Capsule(p, {0.60f, 0.46f}, {0.60f, 0.58f}, 0.075f);
        default: return Capsule(p, {0.75f, 0.44f}, {0.75f, 0.54f}, 0.07f);
    }
}

// The parts that may be the nearest one somewhere in a block, in the hand's order.
struct NearParts {
    int count = 0;
    int part[kPartCount];

    // The hand's distance wherever one of these parts is the nearest.
    float Distance(Vector2 p) const {
        float d = PartDistance(part[0], p);
        for (int i = 1; i < count; ++i) d = std::min(d, PartDistance(part[i], p));
        return d;
    }
};

// The boxes holding the parts of the hand above, in its order (a capsule's segment
// grown by its radius). The distance to a part is never below the distance to its box.
struct PartBox {
    Vector2 min;
    Vector2 max;
};
constexpr PartBox kHandParts[] = {
    {{0.33f, 0.40f}, {0.51f, 0.97f}}, {{0.30f, 0.04f}, {0.86f, 0.56f}},   {{0.085f, 0.265f}, {0.435f, 0.635f}},
    {{0.525f, 0.385f}, {0.675f, 0.655f}}, {{0.68f, 0.37f}, {0.82f, 0.61f}},
};

// The pixels of a row that need the distance: beyond them every part of the hand is
// more than a pixel away, where the picture is fully transparent outline colour.
void RowSpan(float y, float pixel, int& first, int& last) {
    const float margin = 2.0f * pixel;
    float left = 2.0f;
    float right = -1.0f;
    for (const PartBox& part : kHandParts) {
        if (y < part.min.y - margin || y > part.max.y + margin) continue;
        left = std::min(left, part.min.x - margin);
        right = std::max(right, part.max.x + margin);
    }
    first = std::max(0, static_cast<int>(left / pixel));
    last = right < left ? -1 : std::min(kHandPixels - 1, static_cast<int>(right / pixel) + 1);
}

constexpr float kOutlineWidth = 0.028f;

void ShadePixel(float d, float pixel, uint8_t* out) {
    float alpha = engine::Mathf::Clamp01(0.5f - d / pixel);
    float inner = engine::Mathf::Clamp01(0.5f - (d + kOutlineWidth) / pixel);
    Color c = Color::Lerp(kOutline, Color::white(), inner);
    out[0] = static_cast<uint8_t>(c.r * 255.0f + 0.5f);
    out[1] = static_cast<uint8_t>(c.g * 255.0f + 0.5f);
    out[2] = static_cast<uint8_t>(c.b * 255.0f + 0.5f);
    out[3] = static_cast<uint8_t>(alpha * 255.0f + 0.5f);
}

// Pixels in square blocks: a block wholly inside the white of the hand, or wholly
// clear of its outline, takes one distance for all its pixels, since the distance
// changes no faster than the point moves. The margin is far past rounding.
constexpr int kBlock = 4;

struct HandShades {
    float pixel = 1.0f / kHandPixels;
    uint8_t empty[4];
    uint8_t white[4];

    HandShades() {
        ShadePixel(1.0f, pixel, empty);
        ShadePixel(-1.0f, pixel, white);
    }

    // The one shade of the whole block, or none when its pixels differ; then `near`
    // holds the parts that can be nearest to one of its pixels: a part farther from
    // the block's centre than the nearest by twice the reach is never the nearest.
    const uint8_t* OfBlock(int bx, int by, NearParts& near) const {
        const float reach = kBlock * 0.75f * pixel + 1e-4f;
        const Vector2 centre{(bx + 0.5f) * kBlock * pixel, (by + 0.5f) * kBlock * pixel};
        float distances[kPartCount];
        float d = distances[0] = PartDistance(0, centre);
        for (int part = 1; part < kPartCount; ++part) d = std::min(d, distances[part] = PartDistance(part, centre));
        if (d <= -(kOutlineWidth + 0.5f * pixel + reach)) return white;
        if (d >= 0.5f * pixel + reach) return empty;
        near.count = 0;
        for (int part = 0; part < kPartCount; ++part) {
            if (distances[part] <= d + 2.0f * reach) near.part[near.count++] = part;
        }
        return nullptr;
    }

    void Row(int y, int x0, int x1, const NearParts& near, uint8_t* rgba) const {
        const float py = (y + 0.5f) * pixel;
        int first = 0;
        int last = -1;
        RowSpan(py, pixel, first, last);
        for (int x = x0; x < x1; ++x) {
            uint8_t* out = &rgba[(y * kHandPixels + x) * 4];
            if (x < first || x > last) {
                std::copy(empty, empty + 4, out);
            } else {
                ShadePixel(near.Distance({(x + 0.5f) * pixel, py}), pixel, out);
            }
        }
    }
};

}  // namespace

render::TexturePtr RasteriseHandPicture() {
    static_assert(kHandPixels % kBlock == 0, "the hand picture is made of whole blocks");
    std::vector<uint8_t> rgba(kHandPixels * kHandPixels * 4);
    const HandShades shades;
    for (int by = 0; by < kHandPixels / kBlock; ++by) {
        for (int bx = 0; bx < kHandPixels / kBlock; ++bx) {
            NearParts near;
            const uint8_t* shade = shades.OfBlock(bx, by, near);
            for (int y = by * kBlock; y < (by + 1) * kBlock; ++y) {
                if (!shade) {
                    shades.Row(y, bx * kBlock, (bx + 1) * kBlock, near, rgba.data());
                    continue;
                }
                for (int x = bx * kBlock; x < (bx + 1) * kBlock; ++x)
                    std::copy(shade, shade + 4, &rgba[(y * kHandPixels + x) * 4]);
            }
        }
    }
    return std::make_shared<render::Texture>(kHandPixels, kHandPixels, std::move(rgba));
}

