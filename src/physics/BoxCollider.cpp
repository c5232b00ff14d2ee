/*
 * Keeps a box in the default physics world while the component is enabled, posed from its
 * transform. Register hands the collider to ColliderSync, which calls PushPose at once and again
 * when the pose has gone stale. PushPose records the stamps, parent and local pose it saw, and the
 * next push compares against them to tell a move within the parent from one the parent caused. The
 * setters also work while unregistered: the value waits for Register.
 */
#include "physics/BoxCollider.h"

#include <cmath>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "physics/ColliderSync.h"
#include "physics/Physics.h"

namespace physics {

namespace {

engine::Vector3 Abs(const engine::Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

}  // namespace

BoxCollider::~BoxCollider() { Unregister(); }

void BoxCollider::SetCenter(const engine::Vector3& center) {
    const bool moved = registered() && !(center == center_);
    // A new center changes no transform, so PushPose cannot see it as a local move. The old bounds
    // are read before Repose replaces the pose, and the move is noted afterwards.
    const std::optional<Aabb> before =
        moved ? std::optional<Aabb>(Physics::DefaultWorld().GetShape(id_).WorldBounds()) : std::nullopt;
    center_ = center;
    if (!registered()) return;
    ColliderSync::Default().Repose(*this);
    if (moved) ColliderSync::Default().NoteLocalMove(*this, before);
}

void BoxCollider::SetSize(const engine::Vector3& size) {
    size_ = size;
    if (registered()) ColliderSync::Default().Repose(*this);
}

std::string_view BoxCollider::tag() const {
    if (registered()) return Physics::DefaultWorld().GetTag(id_);
    if (ownTag_) return *ownTag_;
    return gameObject() != nullptr ? std::string_view(gameObject()->tag()) : std::string_view("Untagged");
}

// An empty string still counts as an own tag and hides the object's tag.
void BoxCollider::SetTag(std::string tag) {
    ownTag_ = std::move(tag);
    RefreshTag();
}

void BoxCollider::RefreshTag() {
    if (registered()) Physics::DefaultWorld().SetTag(id_, EffectiveTag());
}

std::string BoxCollider::EffectiveTag() const {
    if (ownTag_) return *ownTag_;
    return gameObject() != nullptr ? gameObject()->tag() : std::string("Untagged");
}

void BoxCollider::OnEnable() { Register(); }

void BoxCollider::OnDisable() { Unregister(); }

void BoxCollider::OnDestroy() { Unregister(); }

void BoxCollider::Register() {
    if (registered()) return;
    const std::string tag = EffectiveTag();
    PhysicsWorld& world = Physics::DefaultWorld();
    // It takes part only once posed, so the world records its arrival where it is.
    id_ = world.AddBox({.tag = tag, .userData = gameObject(), .collider = this, .enabled = false});
    // Abs never yields a negative extent, so -1 matches nothing and the first PushPose sets the
    // size.
    syncedHalfExtents_ = {-1, -1, -1};
    posedOnce_ = false;
    keptLoose_ = false;
    ColliderSync::Default().Add(*this);
    world.SetEnabled(id_, true);
}

void BoxCollider::Unregister() {
    if (!registered()) return;
    ColliderSync::Default().Remove(*this);
    Physics::DefaultWorld().Remove(id_);
    // The null id turns further calls into no-ops, so OnDisable, OnDestroy and the destructor can
    // each call this.
    id_ = ColliderId{};
}

void BoxCollider::PushPose(const engine::Transform* frame, const std::optional<std::uint64_t>& within) {
    const engine::Transform& t = *transform();
    PhysicsWorld& world = Physics::DefaultWorld();
    engine::Vector3 scale;
    engine::Vector3 center;
    engine::Quaternion rotation;
    if (within) {
        scale = t.ScaleWithin(*frame);
        center = t.MatrixWithin(*frame).MultiplyPoint(center_);
        rotation = t.RotationWithin(*frame);
        syncedStamp_ = *within;
    } else {
        scale = t.lossyScale();
        center = world.WorldToFramePoint(t.TransformPoint(center_));
        // Undoing the frame's rotation on the left leaves the rotation relative to it: a frame at
        // 90 degrees about y and an object at 120 give 30.
        rotation = frame != nullptr ? engine::Quaternion::Normalize(engine::Quaternion::Inverse(world.frameRotation()) *
                                                                    t.rotation())
                                    : t.rotation();
        syncedStamp_ = t.worldStamp();
    }
    // The branches above store different kinds of stamp; with a frame in use, IsStale checks this
    // flag before comparing them.
    syncedWithinFrame_ = within.has_value();
    // Outside a frame it moves through the frame's space whenever the frame moves.
    const bool keptLoose = frame != nullptr && !within;
    if (keptLoose != keptLoose_) {
        world.SetKeptLoose(id_, keptLoose);
        keptLoose_ = keptLoose;
    }
    syncedTop_ = within ? t.LinkBelow(*frame) : nullptr;
    // A mirroring scale must not give negative extents: size {2, 1, 1} at scale {-3, 1, 1} becomes
    // {3, 0.5, 0.5}.
    const engine::Vector3 halfExtents = Abs(engine::Vector3::Scale(size_, scale)) * 0.5f;
    if (!(halfExtents == syncedHalfExtents_)) {
        world.SetHalfExtents(id_, halfExtents);
        syncedHalfExtents_ = halfExtents;
    }
    // Read before the pose is replaced, so a move within the parent is told from where it was.
    const bool movedLocally = MovedLocally();
    const std::optional<Aabb> before =
        movedLocally && posedOnce_ ? std::optional<Aabb>(world.GetShape(id_).WorldBounds()) : std::nullopt;
    world.SetPose(id_, center, rotation);
    posedOnce_ = true;
    if (movedLocally) {
        NoteLocalPose(before);
    } else {
        // The stamp can change while the local values end up equal; taking it lets the next
        // MovedLocally stop at its first test.
        syncedOwnStamp_ = t.ownStamp();
    }
}

bool BoxCollider::MovedLocally() const {
    const engine::Transform& t = *transform();
    if (t.ownStamp() == syncedOwnStamp_ && t.parent() == syncedParent_) return false;
    return !(t.parent() == syncedParent_ && t.localPosition() == syncedLocalPosition_ &&
             t.localRotation() == syncedLocalRotation_ && t.localScale() == syncedLocalScale_);
}

// Must run after SetPose, because NoteLocalMove reads the world's current bounds as the place
// moved to.
void BoxCollider::NoteLocalPose(const std::optional<Aabb>& before) {
    const engine::Transform& t = *transform();
    syncedParent_ = t.parent();
    syncedLocalPosition_ = t.localPosition();
    syncedLocalRotation_ = t.localRotation();
    syncedLocalScale_ = t.localScale();
    syncedOwnStamp_ = t.ownStamp();
    ColliderSync::Default().NoteLocalMove(*this, before);
}

}  // namespace physics
