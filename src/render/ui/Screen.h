#pragma once

#include <optional>

#include "engine/math/Vector2.h"
#include "render/DrawList2D.h"

namespace uikit {

// The drawable size in pixels the UI lays out against: the running UISystem's,
// else what the platform reported to engine::Input.
engine::Vector2 ScreenSize();
// The device's safe area in screen pixels; the whole screen on desktop.
render::Rect SafeAreaRect();

}  // namespace uikit
