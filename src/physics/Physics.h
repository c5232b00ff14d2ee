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

    // Defined here, so the many calls a frame makes (every ray, every collider
    // sync) cost a guard check, not a call.
    static PhysicsWorld& DefaultWorld() {
        static PhysicsWorld world;
        return world;
    }

    static int RaycastNonAlloc(const engine::Vector3& origin, const engine::Vector3& direction,
                               std::span<RaycastHit> hits,
                               float maxDistance = std::numeric_limits<float>::infinity()) {
        return DefaultWorld().RaycastNonAlloc(origin, direction, hits, maxDistance);
    }
    static bool Raycast(const engine::Vector3& origin, const engine::Vector3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity()) {
        return DefaultWorld().Raycast(origin, direction, hit, maxDistance);
    }
};

}  // namespace physics
