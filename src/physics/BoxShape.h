/*
 * Builds an oriented box from a pose, takes points and directions into its own axes, and finds the
 * axis-aligned box that encloses it.
 */
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace physics {

struct Aabb {
    engine::Vector3 min;
    engine::Vector3 max;
};

// An oriented box in world space, held as its three world axes, so a world
// vector is taken into box space with three dot products.
struct BoxShape {
    engine::Vector3 center;
    engine::Vector3 axisX{1, 0, 0};
    engine::Vector3 axisY{0, 1, 0};
    engine::Vector3 axisZ{0, 0, 1};
    engine::Vector3 halfExtents{0.5f, 0.5f, 0.5f};

    static BoxShape FromPose(const engine::Vector3& center, const engine::Quaternion& rotation,
                             const engine::Vector3& halfExtents) {
        // ToLocalDirection needs axes of length 1: dot products with longer ones would stretch the
        // result.
        engine::Quaternion q = rotation.normalized();
        return {center, q * engine::Vector3::right(), q * engine::Vector3::up(), q * engine::Vector3::forward(),
                halfExtents};
    }

    engine::Vector3 ToLocal(const engine::Vector3& worldPoint) const { return ToLocalDirection(worldPoint - center); }

    engine::Vector3 ToLocalDirection(const engine::Vector3& v) const {
        return {engine::Vector3::Dot(v, axisX), engine::Vector3::Dot(v, axisY), engine::Vector3::Dot(v, axisZ)};
    }

    // Absolute values pick, for each world axis, the corner reaching farthest along it. Half
    // extents {2, 1, 1} turned 90 degrees about z have axisX along y and axisY along -x, so the
    // reach is {1, 2, 1}.
    Aabb WorldBounds() const {
        engine::Vector3 reach{
            std::fabs(axisX.x) * halfExtents.x + std::fabs(axisY.x) * halfExtents.y + std::fabs(axisZ.x) * halfExtents.z,
            std::fabs(axisX.y) * halfExtents.x + std::fabs(axisY.y) * halfExtents.y + std::fabs(axisZ.y) * halfExtents.z,
            std::fabs(axisX.z) * halfExtents.x + std::fabs(axisY.z) * halfExtents.y + std::fabs(axisZ.z) * halfExtents.z};
        return {center - reach, center + reach};
    }
};

}  // namespace physics
