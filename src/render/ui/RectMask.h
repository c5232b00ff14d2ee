#pragma once

#include "engine/Component.h"

namespace uikit {

// Clips the drawing and the pointer of its descendants to its rect (axis-aligned
// screen bounds).
class RectMask final : public engine::Component {};

}  // namespace uikit
