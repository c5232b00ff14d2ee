/*
 * Copies the four placement fields out of a RectTransform and compares two such copies by the bit
 * patterns of their floats.
 */
#include "render/ui/RectPlacement.h"

#include <bit>
#include <cstdint>

#include "render/ui/RectTransform.h"

namespace uikit {
namespace {

// Unlike ==, this tells 0.0f from -0.0f and finds a NaN equal to one with the same bits.
bool SameBits(engine::Vector2 a, engine::Vector2 b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y);
}

}  // namespace

RectPlacement RectPlacement::Of(const RectTransform& rect) {
    return {rect.anchorMin, rect.anchorMax, rect.sizeDelta, rect.anchoredPosition};
}

bool RectPlacement::SameBits(const RectPlacement& other) const {
    return uikit::SameBits(anchorMin, other.anchorMin) && uikit::SameBits(anchorMax, other.anchorMax) &&
           uikit::SameBits(sizeDelta, other.sizeDelta) && uikit::SameBits(anchoredPosition, other.anchoredPosition);
}

}  // namespace uikit
