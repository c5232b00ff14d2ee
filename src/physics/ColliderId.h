#pragma once

#include <cstdint>

namespace physics {

// A handle to a collider of one PhysicsWorld. The generation tells a handle
// to a removed collider apart from one to the collider that reused its slot.
struct ColliderId {
    std::uint32_t index = UINT32_MAX;
    std::uint32_t generation = 0;

    constexpr bool isNull() const { return index == UINT32_MAX; }
    constexpr bool operator==(const ColliderId&) const = default;
};

}  // namespace physics
