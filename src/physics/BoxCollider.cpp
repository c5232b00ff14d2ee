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
    if (registered() && !(center == center_)) ++ColliderSync::Default().localMoves_;
    center_ = center;
    if (registered()) ColliderSync::Default().Repose(*this);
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
    id_ = Physics::DefaultWorld().AddBox({.tag = tag, .userData = gameObject(), .collider = this});
    syncedHalfExtents_ = {-1, -1, -1};
    ColliderSync::Default().Add(*this);
}

void BoxCollider::Unregister() {
    if (!registered()) return;
    ColliderSync::Default().Remove(*this);
    Physics::DefaultWorld().Remove(id_);
    id_ = ColliderId{};
}

void BoxCollider::PushPose(const engine::Transform* frame) {
    const engine::Transform& t = *transform();
    PhysicsWorld& world = Physics::DefaultWorld();
    const std::optional<std::uint64_t> within = frame != nullptr ? t.StampWithin(*frame) : std::nullopt;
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
        rotation = frame != nullptr ? engine::Quaternion::Normalize(engine::Quaternion::Inverse(world.frameRotation()) *
                                                                    t.rotation())
                                    : t.rotation();
        syncedStamp_ = t.worldStamp();
    }
    syncedWithinFrame_ = within.has_value();
    syncedTop_ = within ? t.LinkBelow(*frame) : nullptr;
    const engine::Vector3 halfExtents = Abs(engine::Vector3::Scale(size_, scale)) * 0.5f;
    if (!(halfExtents == syncedHalfExtents_)) {
        world.SetHalfExtents(id_, halfExtents);
        syncedHalfExtents_ = halfExtents;
    }
    world.SetPose(id_, center, rotation);
    NoteLocalPose();
}

void BoxCollider::NoteLocalPose() {
    const engine::Transform& t = *transform();
    const engine::Vector3 position = t.localPosition();
    const engine::Quaternion rotation = t.localRotation();
    const engine::Vector3 scale = t.localScale();
    if (t.parent() == syncedParent_ && position == syncedLocalPosition_ && rotation == syncedLocalRotation_ &&
        scale == syncedLocalScale_)
        return;
    ++ColliderSync::Default().localMoves_;
    syncedParent_ = t.parent();
    syncedLocalPosition_ = position;
    syncedLocalRotation_ = rotation;
    syncedLocalScale_ = scale;
}

}  // namespace physics
