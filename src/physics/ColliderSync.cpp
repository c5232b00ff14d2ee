#include "physics/ColliderSync.h"

#include <algorithm>
#include <cassert>

#include "engine/ReferenceFrame.h"
#include "engine/Transform.h"
#include "physics/BoxCollider.h"
#include "physics/Physics.h"

namespace physics {

ColliderSync& ColliderSync::Default() {
    static ColliderSync sync(Physics::DefaultWorld());
    return sync;
}

ColliderSync::ColliderSync(PhysicsWorld& world) : world_(world) {
    world_.SetBeforeQuery([](void* self) { static_cast<ColliderSync*>(self)->SyncAll(); }, this);
}

void ColliderSync::Add(BoxCollider& collider) {
    Repose(collider);
    collider.syncSlot_ = colliders_.size();
    colliders_.push_back(&collider);
    groupsValid_ = false;
}

void ColliderSync::Remove(BoxCollider& collider) {
    assert(collider.syncSlot_ < colliders_.size() && colliders_[collider.syncSlot_] == &collider &&
           "removing a collider that was never added");
    BoxCollider* moved = colliders_.back();
    colliders_[collider.syncSlot_] = moved;
    moved->syncSlot_ = collider.syncSlot_;
    colliders_.pop_back();
    groupsValid_ = false;
}

// Between syncs the frame may have been replaced, and its transform be gone: a new
// frame poses the others, and this one is posed in it. A frame that only moved is
// left where the world holds it, and this one is posed against that; the next sync
// moves them all together.
void ColliderSync::Repose(BoxCollider& collider) {
    AdoptCurrentFrame();
    Push(collider);
}

void ColliderSync::Push(BoxCollider& collider) { Push(collider, StampWithinFrame(collider)); }

void ColliderSync::Push(BoxCollider& collider, const std::optional<std::uint64_t>& within) {
    ++posePushes_;
    collider.PushPose(frame_, within);
}

std::optional<std::uint64_t> ColliderSync::StampWithinFrame(const BoxCollider& collider) const {
    return frame_ != nullptr ? collider.transform()->StampWithin(*frame_) : std::nullopt;
}

// The walk up the links that tells whether it is stale also tells how it hangs, which
// the push needs again.
bool ColliderSync::SyncOne(BoxCollider& collider, bool frameMoved) {
    const std::optional<std::uint64_t> within = StampWithinFrame(collider);
    if (!IsStale(collider, within, frameMoved)) return false;
    Push(collider, within);
    return true;
}

void ColliderSync::SyncAll() {
    const std::uint64_t changes = engine::Transform::GlobalChangeCount();
    if (changes == seenChangeCount_) return;
    const std::uint64_t previousSync = seenChangeCount_;
    seenChangeCount_ = changes;
    if (AdoptCurrentFrame()) return;
    const bool frameMoved = FollowFrame();
    // What was posed within a figure that stood still since the last sync (a child
    // lost or gained would show) stays right without a walk up its links.
    const bool known = frame_ != nullptr && previousSync != UINT64_MAX;
    if (known && SyncByGroup(previousSync, frameMoved)) return;
    if (known) stillSubtrees_.Refresh(*frame_, previousSync);
    for (BoxCollider* collider : colliders_) {
        if (known && collider->syncedWithinFrame_ && stillSubtrees_.Holds(collider->syncedTop_)) continue;
        SyncOne(*collider, frameMoved);
    }
    if (frame_ != nullptr) Regroup();
}

// While the groups hold, every group's child is still the frame's child, and alive,
// and the frame's record names every child changed since the groups were last synced.
bool ColliderSync::SyncByGroup(std::uint64_t since, bool frameMoved) {
    if (!groupsValid_ || groupsHierarchy_ != engine::Transform::HierarchyChangeCount()) return false;
    const engine::Transform::ChildChanges* changes = frame_->childChanges();
    if (changes != nullptr && changesRead_ >= changes->base) {
        const std::vector<const engine::Transform*>& named = changes->entries;
        const auto compare = [](const Group& group, const engine::Transform* top) { return group.top < top; };
        for (std::size_t i = static_cast<std::size_t>(changesRead_ - changes->base); i < named.size(); ++i) {
            // A child named again since was listed twice; syncing it twice finds nothing new.
            auto group = std::lower_bound(groups_.begin(), groups_.end(), named[i], compare);
            if (group != groups_.end() && group->top == named[i]) SyncGroup(*group, frameMoved);
        }
        changesRead_ = changes->ReadToEnd();
    } else if (frame_->descendantsStamp() > since) {
        for (const Group& group : groups_) {
            if (group.top->ownStamp() <= since && group.top->descendantsStamp() <= since) continue;
            SyncGroup(group, frameMoved);
        }
        if (changes != nullptr) changesRead_ = changes->ReadToEnd();
    }
    // No transform changed parents, so these still hang outside the frame: only their
    // world pose, or the frame's, can have made them stale.
    for (BoxCollider* collider : outside_) {
        if (frameMoved || collider->transform()->worldStamp() != collider->syncedStamp_) Push(*collider, std::nullopt);
    }
    return true;
}

void ColliderSync::SyncGroup(const Group& group, bool frameMoved) {
    for (std::uint32_t i = group.begin; i < group.end; ++i) {
        SyncOne(*grouped_[i], frameMoved);
    }
}

// Every collider was just synced, so where each was posed is where it hangs now.
void ColliderSync::Regroup() {
    outside_.clear();
    grouped_.clear();
    for (BoxCollider* collider : colliders_) {
        (collider->syncedWithinFrame_ ? grouped_ : outside_).push_back(collider);
    }
    std::sort(grouped_.begin(), grouped_.end(),
              [](const BoxCollider* a, const BoxCollider* b) { return a->syncedTop_ < b->syncedTop_; });
    groups_.clear();
    for (std::uint32_t i = 0; i < grouped_.size(); ++i) {
        const engine::Transform* top = grouped_[i]->syncedTop_;
        if (groups_.empty() || groups_.back().top != top) groups_.push_back({top, i, i});
        groups_.back().end = i + 1;
    }
    groupsValid_ = true;
    groupsHierarchy_ = engine::Transform::HierarchyChangeCount();
    frame_->WatchChildren();
    changesRead_ = frame_->childChanges()->ReadToEnd();
}

// Under the frame only the stamps between collider and frame matter, so a still
// brick of a turning tower costs a short walk up its parents and no world pose.
bool ColliderSync::IsStale(const BoxCollider& collider, const std::optional<std::uint64_t>& within,
                           bool frameMoved) const {
    const engine::Transform& t = *collider.transform();
    if (frame_ == nullptr) return t.worldStamp() != collider.syncedStamp_;
    if (within) return !collider.syncedWithinFrame_ || *within != collider.syncedStamp_;
    return collider.syncedWithinFrame_ || frameMoved || t.worldStamp() != collider.syncedStamp_;
}

void ColliderSync::NoteLocalMove(const BoxCollider& collider, const std::optional<Aabb>& before) {
    ++localMoves_;
    if (before) localMoveLog_.Add(localMoves_, *before);
    localMoveLog_.Add(localMoves_, world_.GetShape(collider.colliderId()).WorldBounds());
}

bool ColliderSync::AdoptCurrentFrame() {
    // Read before the version: current() drops frames destroyed unannounced, which moves it.
    const engine::Transform* announced = engine::ReferenceFrame::current();
    const std::uint64_t version = engine::ReferenceFrame::version();
    const engine::Transform* wanted = announced != nullptr && engine::ReferenceFrame::IsRigid(*announced) ? announced : nullptr;
    if (version == frameVersion_ && wanted == frame_) return false;
    frameVersion_ = version;
    frame_ = wanted;
    groupsValid_ = false;
    world_.ForgetStructureChanges();
    localMoveLog_.Forget(localMoves_);
    PlaceFrame();
    for (BoxCollider* collider : colliders_) Push(*collider);
    return true;
}

bool ColliderSync::FollowFrame() {
    if (frame_ == nullptr || frame_->worldStamp() == frameStamp_) return false;
    PlaceFrame();
    return true;
}

void ColliderSync::PlaceFrame() {
    if (frame_ == nullptr) {
        world_.SetFramePose(engine::Vector3::zero(), engine::Quaternion::identity());
        return;
    }
    world_.SetFramePose(frame_->position(), frame_->rotation());
    frameStamp_ = frame_->worldStamp();
}

}  // namespace physics
