#include "physics/ColliderSync.h"

#include <cassert>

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
    collider.syncSlot_ = colliders_.size();
    colliders_.push_back(&collider);
}

void ColliderSync::Remove(BoxCollider& collider) {
    assert(collider.syncSlot_ < colliders_.size() && colliders_[collider.syncSlot_] == &collider &&
           "removing a collider that was never added");
    BoxCollider* moved = colliders_.back();
    colliders_[collider.syncSlot_] = moved;
    moved->syncSlot_ = collider.syncSlot_;
    colliders_.pop_back();
}

void ColliderSync::SyncAll() {
    const std::uint64_t changes = engine::Transform::GlobalChangeCount();
    if (changes == seenChangeCount_) return;
    seenChangeCount_ = changes;
    for (BoxCollider* collider : colliders_) {
        if (collider->transform()->worldStamp() != collider->syncedStamp_) collider->PushPose();
    }
}

}  // namespace physics
