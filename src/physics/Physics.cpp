/*
 * Static ray queries forwarded to one shared PhysicsWorld, so callers see the same boxes and
 * frame.
 */
#include "physics/Physics.h"

namespace physics {

PhysicsWorld& Physics::DefaultWorld() {
    // Built on the first call, with default WorldSettings.
    static PhysicsWorld world;
    return world;
}

int Physics::RaycastNonAlloc(const engine::Vector3& origin, const engine::Vector3& direction,
                             std::span<RaycastHit> hits, float maxDistance) {
    // Yields 0 for an empty span or a negative or NaN maxDistance.
    return DefaultWorld().RaycastNonAlloc(origin, direction, hits, maxDistance);
}

bool Physics::Raycast(const engine::Vector3& origin, const engine::Vector3& direction, RaycastHit& hit,
                      float maxDistance) {
    return DefaultWorld().Raycast(origin, direction, hit, maxDistance);
}

}  // namespace physics
