#pragma once

#include <string_view>

#include "engine/math/Vector3.h"
#include "physics/ColliderId.h"

namespace physics {

class BoxCollider;

struct RaycastHit {
    float distance = 0.0f;
    engine::Vector3 point;
    engine::Vector3 normal;
    ColliderId colliderId;
    // The component that registered the box; none for boxes added directly to a world.
    BoxCollider* collider = nullptr;
    void* userData = nullptr;
    // Interned by the world: stays readable for the world's whole life.
    std::string_view tag;

    bool CompareTag(std::string_view other) const { return tag == other; }
};

}  // namespace physics
