#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/StillSubtrees.h"
#include "physics/BoxShape.h"
#include "physics/RegionLog.h"

namespace engine {
class Transform;
}

namespace physics {

class BoxCollider;
class PhysicsWorld;

// The registered BoxColliders of the default world. Before each query it
// pushes the poses of those whose transform moved; when no transform changed
// anywhere since the last query, it does nothing at all.
//
// The world is kept in the frame of engine::ReferenceFrame::current() while
// that frame's world scale is 1: a collider under it is posed within it and
// pushed only when something between the two moves, however the frame moves;
// any other collider is posed relative to the frame, so it is pushed again
// whenever the frame or the collider moves. A new frame poses every collider anew.
class ColliderSync {
public:
    static ColliderSync& Default();

    // Poses the collider in the world's current frame before it takes part.
    void Add(BoxCollider& collider);
    void Remove(BoxCollider& collider);
    void SyncAll();
    std::size_t count() const { return colliders_.size(); }
    std::span<BoxCollider* const> colliders() const { return colliders_; }
    // Grows whenever a pushed collider is found moved within its parent, or under
    // another parent: a move that is not its parent's. Up to date after SyncAll.
    std::uint64_t localMoves() const { return localMoves_; }
    // Where the local moves after `count` happened, in the world's frame, each
    // collider's places before and after; false when the record no longer reaches
    // back that far and any collider may have moved.
    bool LocalMovesSince(std::uint64_t count, std::vector<Aabb>& bounds) const { return localMoveLog_.Since(count, bounds); }
    // Poses pushed into the world so far, each collider's first included.
    std::uint64_t posePushes() const { return posePushes_; }
    // The transform whose frame the world is kept in, or nullptr for world space.
    // Up to date after SyncAll.
    const engine::Transform* frame() const { return frame_; }

private:
    friend class BoxCollider;
    explicit ColliderSync(PhysicsWorld& world);

    // Poses one collider now, in the frame currently announced.
    void Repose(BoxCollider& collider);
    void Push(BoxCollider& collider);
    // `within` is the collider's StampWithin(*frame_), already read.
    void Push(BoxCollider& collider, const std::optional<std::uint64_t>& within);
    // Takes up the announced frame when it differs from the one in use (another
    // frame, none, or one whose scale stopped being 1), posing every collider
    // anew; returns whether it did.
    bool AdoptCurrentFrame();
    // Moves the world's frame to where its transform now is; returns whether it had moved.
    bool FollowFrame();
    void PlaceFrame();
    bool IsStale(const BoxCollider& collider, const std::optional<std::uint64_t>& within, bool frameMoved) const;
    std::optional<std::uint64_t> StampWithinFrame(const BoxCollider& collider) const;
    // Pushes the collider when it is stale; returns whether it was.
    bool SyncOne(BoxCollider& collider, bool frameMoved);
    // Pushes what moved, visiting only the groups under children of the frame that
    // changed and the colliders outside it; false when the groups are out of date.
    bool SyncByGroup(std::uint64_t since, bool frameMoved);
    void Regroup();
    // Counts a collider's move within its parent or to another, from `before` (none
    // for its first pose) to where it is posed now.
    void NoteLocalMove(const BoxCollider& collider, const std::optional<Aabb>& before);

    PhysicsWorld& world_;
    std::vector<BoxCollider*> colliders_;
    std::uint64_t seenChangeCount_ = UINT64_MAX;
    std::uint64_t localMoves_ = 0;
    RegionLog localMoveLog_;
    std::uint64_t posePushes_ = 0;
    // Compared, never followed, until the announced frames say it is still alive.
    const engine::Transform* frame_ = nullptr;
    std::uint64_t frameVersion_ = UINT64_MAX;
    std::uint64_t frameStamp_ = 0;
    engine::StillSubtrees stillSubtrees_;
    // The colliders posed within the frame, grouped by the frame's child they hang
    // under, and those posed outside it. Who hangs under which child changes only with
    // a collider coming or going or a transform changing parents, so the groups hold
    // until then.
    struct Group {
        const engine::Transform* top = nullptr;
        // Its colliders in grouped_.
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
    };
    std::vector<BoxCollider*> grouped_;
    // Sorted by child, so a child named in the frame's record of changes finds its group.
    std::vector<Group> groups_;
    std::vector<BoxCollider*> outside_;
    bool groupsValid_ = false;
    std::uint64_t groupsHierarchy_ = 0;
    // How far into the frame's record of changed children the groups were synced.
    std::uint64_t changesRead_ = 0;
    void SyncGroup(const Group& group, bool frameMoved);
};

}  // namespace physics
