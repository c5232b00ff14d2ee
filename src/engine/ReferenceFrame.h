#pragma once

#include <cstdint>

namespace engine {

class Transform;

// The transform in whose frame physics and drawing keep what lies under it. A tower
// that turns and rises every frame moves every brick in the world, but within the
// tower only a falling figure moves: kept in the tower's frame, the still bricks cost
// nothing while the tower moves. Several may be announced (a new tower is built before
// the old one goes); the last one announced and still alive is the current one.
class ReferenceFrame {
public:
    static void Announce(Transform& frame);
    static void Withdraw(const Transform& frame);
    // Nullptr when none is announced: everything is then kept in world space.
    static const Transform* current();
    // Grows whenever current() changes, so a system sees a new frame even at the
    // address of one gone.
    static uint64_t version();
    // Only a frame whose world pose is finite and whose world scale is 1 (within 1e-5)
    // keeps distances and shapes as the world has them; systems fall back to world
    // space for any other.
    static bool IsRigid(const Transform& frame);
};

}  // namespace engine
