#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace render {

// Ambient light plus one directional light; enough for cube faces to read as
// three shades of their colour.
struct Lighting {
    engine::Color ambient{0.55f, 0.55f, 0.58f, 1.0f};
    // The direction the light travels, in world space.
    engine::Vector3 direction = engine::Vector3{0.45f, -0.8f, 0.55f}.normalized();
    engine::Color directional{0.55f, 0.53f, 0.5f, 1.0f};
};

}  // namespace render
