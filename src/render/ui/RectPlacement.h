#pragma once

#include "engine/math/Vector2.h"

namespace uikit {

class RectTransform;

// The fields of a RectTransform that safe areas and layout groups write. Compared bit
// for bit, so a layout step that finds them as it leaves them has changed nothing any
// later step could read differently (not even the sign of a zero).
struct RectPlacement {
    engine::Vector2 anchorMin;
    engine::Vector2 anchorMax;
    engine::Vector2 sizeDelta;
    engine::Vector2 anchoredPosition;

    static RectPlacement Of(const RectTransform& rect);
    bool SameBits(const RectPlacement& other) const;
};

}  // namespace uikit
