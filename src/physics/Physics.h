#pragma once

#include <limits>
#include <span>

#include "engine/math/Vector3.h"
#include "physics/PhysicsWorld.h"
#include "physics/RaycastHit.h"

namespace physics {

// The scene's physics: one default world, queried the way game code expects.
class Physics {
public:
    // Read by whatever integrates motion; the physics settings may change it.
    static inline engine::Vector3 gravity{0.0f, -9.81f, 0.0f};

    static PhysicsWorld& DefaultWorld();

    static int RaycastNonAlloc(const engine::Vector3& origin, const engine::Vector3& direction,
                               std::span<RaycastHit> hits,
                               float maxDistance = std::numeric_limits<float>::infinity());
    static bool Raycast(const engine::Vector3& origin, const engine::Vector3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity());
};

}  // namespace physics
