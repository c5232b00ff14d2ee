#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace physics {

class BoxCollider;
class PhysicsWorld;

// The registered BoxColliders of the default world. Before each query it
// pushes the poses of those whose transform moved; when no transform changed
// anywhere since the last query, it does nothing at all.
class ColliderSync {
public:
    static ColliderSync& Default();

    void Add(BoxCollider& collider);
    void Remove(BoxCollider& collider);
    void SyncAll();
    std::size_t count() const { return colliders_.size(); }
    std::span<BoxCollider* const> colliders() const { return colliders_; }
    // Grows whenever a pushed collider is found moved within its parent, or under
    // another parent: a move that is not its parent's. Up to date after SyncAll.
    std::uint64_t localMoves() const { return localMoves_; }

private:
    friend class BoxCollider;
    explicit ColliderSync(PhysicsWorld& world);

    PhysicsWorld& world_;
    std::vector<BoxCollider*> colliders_;
    std::uint64_t seenChangeCount_ = UINT64_MAX;
    std::uint64_t localMoves_ = 0;
};

}  // namespace physics
