#pragma once

#include <cstdint>

#include "engine/math/Matrix4x4.h"

namespace engine {
class StillSubtrees;
class Transform;
}

namespace render {

// The frame the render system keeps renderer poses in for one sync: the announced
// reference frame while it is rigid, else the world.
struct PoseFrame {
    const engine::Transform* transform = nullptr;  // nullptr: the world
    engine::Matrix4x4 worldToFrame;
    // Grows whenever the frame becomes another one (or none), so a pose pushed in an
    // earlier frame is never taken for one in this.
    uint64_t epoch = 0;
    bool moved = false;  // in the world, since the sync before
    // The frame's children below which nothing changed since the sync before: a pose
    // pushed within one of them is still right, and its links need not be walked. Null
    // when the sync found which children changed without them.
    const engine::StillSubtrees* stillSubtrees = nullptr;
};

}  // namespace render
