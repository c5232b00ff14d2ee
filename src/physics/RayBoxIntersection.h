#pragma once

#include <algorithm>
#include <cmath>

#include "physics/BoxShape.h"

namespace physics {

// A ray hits a box when, going forward, it passes through the box's interior;
// the reported distance is where it enters the closed box (0 for a ray that
// starts on a face and goes in). The interior is the box shrunk by a skin, so
// a ray that only touches a face, an edge or a corner, or runs along a face,
// does not hit it, and neither does a ray that starts on the surface and leaves.
// Without the skin, rounding in rotated poses would make these cases flicker.
enum class RayBoxResult { Miss, ContainsOrigin, Hit };

struct RayBoxContact {
    float distance = 0.0f;
    engine::Vector3 normal;
};

// The half extents of the interior that a ray must reach.
inline engine::Vector3 InnerExtents(const engine::Vector3& halfExtents, float skin) {
    return {halfExtents.x - std::min(skin, 0.5f * halfExtents.x), halfExtents.y - std::min(skin, 0.5f * halfExtents.y),
            halfExtents.z - std::min(skin, 0.5f * halfExtents.z)};
}

// A unit ray direction taken into the frame of a box's rotation. Boxes that
// share a rotation (a tower's bricks) share one within a query, which spares
// the rotation and the divisions.
struct LocalDirection {
    engine::Vector3 direction;
    engine::Vector3 inverse;

    void Assign(const engine::Vector3& axisX, const engine::Vector3& axisY, const engine::Vector3& axisZ,
                const engine::Vector3& worldDirection) {
        direction = {engine::Vector3::Dot(worldDirection, axisX), engine::Vector3::Dot(worldDirection, axisY),
                     engine::Vector3::Dot(worldDirection, axisZ)};
        inverse = {Inverse(direction.x), Inverse(direction.y), Inverse(direction.z)};
    }

private:
    // Along an axis the ray runs parallel to, a huge positive inverse makes the
    // slab bounds huge with the sign that tells inside from outside, and never
    // multiplies zero by infinity.
    static float Inverse(float d) { return std::fabs(d) < 1e-12f ? 1e30f : 1.0f / d; }
};

// The slab test in the box's own frame: `o` is the ray origin relative to the
// box centre, in box axes. On a hit, `enterAxis` is the axis of the entry face.
inline RayBoxResult IntersectLocalBox(const engine::Vector3& o, const LocalDirection& local,
                                      const engine::Vector3& halfExtents, const engine::Vector3& innerExtents,
                                      float& distance, int& enterAxis) {
    const engine::Vector3& inv = local.inverse;
    const float ax = (-innerExtents.x - o.x) * inv.x, bx = (innerExtents.x - o.x) * inv.x;
    const float ay = (-innerExtents.y - o.y) * inv.y, by = (innerExtents.y - o.y) * inv.y;
    const float az = (-innerExtents.z - o.z) * inv.z, bz = (innerExtents.z - o.z) * inv.z;
    const float innerEnter = std::max(std::max(std::min(ax, bx), std::min(ay, by)), std::min(az, bz));
    const float innerExit = std::min(std::min(std::max(ax, bx), std::max(ay, by)), std::max(az, bz));
    const bool originInside =
        std::fabs(o.x) < innerExtents.x && std::fabs(o.y) < innerExtents.y && std::fabs(o.z) < innerExtents.z;
    if (originInside) return RayBoxResult::ContainsOrigin;
    if (innerExit <= std::max(innerEnter, 0.0f)) return RayBoxResult::Miss;
    const float nx = std::min((-halfExtents.x - o.x) * inv.x, (halfExtents.x - o.x) * inv.x);
    const float ny = std::min((-halfExtents.y - o.y) * inv.y, (halfExtents.y - o.y) * inv.y);
    const float nz = std::min((-halfExtents.z - o.z) * inv.z, (halfExtents.z - o.z) * inv.z);
    enterAxis = nx >= ny ? (nx >= nz ? 0 : 2) : (ny >= nz ? 1 : 2);
    distance = std::max(std::max(std::max(nx, ny), nz), 0.0f);
    return RayBoxResult::Hit;
}

// The outward normal of the face a ray enters through.
inline engine::Vector3 EntryNormal(const engine::Vector3& axisX, const engine::Vector3& axisY,
                                   const engine::Vector3& axisZ, const LocalDirection& local, int enterAxis) {
    switch (enterAxis) {
        case 0: return axisX * (local.direction.x > 0.0f ? -1.0f : 1.0f);
        case 1: return axisY * (local.direction.y > 0.0f ? -1.0f : 1.0f);
        default: return axisZ * (local.direction.z > 0.0f ? -1.0f : 1.0f);
    }
}

// `direction` must be of unit length.
inline RayBoxResult IntersectRayBox(const BoxShape& box, const engine::Vector3& origin,
                                    const engine::Vector3& direction, float skin, RayBoxContact& contact) {
    LocalDirection local;
    local.Assign(box.axisX, box.axisY, box.axisZ, direction);
    int enterAxis = 0;
    const RayBoxResult result = IntersectLocalBox(box.ToLocal(origin), local, box.halfExtents,
                                                  InnerExtents(box.halfExtents, skin), contact.distance, enterAxis);
    if (result == RayBoxResult::Hit) contact.normal = EntryNormal(box.axisX, box.axisY, box.axisZ, local, enterAxis);
    return result;
}

}  // namespace physics
