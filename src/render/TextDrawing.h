#pragma once

#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "render/DrawList2D.h"
#include "render/Font.h"

namespace render {

// Adds a tinted text run whose baseline starts at baselineLeft (pixels, y up).
// Returns the run's advance width, 0 when nothing was drawn.
float AddText(DrawList2D& list, Font& font, std::string_view utf8, int pixelSize, FontStyle style,
              const engine::Vector2& baselineLeft, const engine::Color& color);

}  // namespace render
