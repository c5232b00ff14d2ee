#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "physics/BoxShape.h"
#include "physics/ColliderId.h"

namespace physics {

// A box in the default physics world that follows its object's transform.
// It takes part in queries while enabled and active; its pose is brought up
// to date before each query, and only when some transform changed. Its hits
// carry it as `collider` and its GameObject as `userData`.
class BoxCollider : public engine::Component {
public:
    BoxCollider() { SkipFramePasses(); }
    ~BoxCollider() override;

    // In the object's local space, like the transform's scale.
    const engine::Vector3& center() const { return center_; }
    void SetCenter(const engine::Vector3& center);
    const engine::Vector3& size() const { return size_; }
    void SetSize(const engine::Vector3& size);

    // The collider's own tag when it has one, otherwise its object's tag as
    // it was when the collider was enabled (RefreshTag re-reads it).
    std::string_view tag() const;
    void SetTag(std::string tag);
    void RefreshTag();

    ColliderId colliderId() const { return id_; }
    bool registered() const { return !id_.isNull(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class ColliderSync;

    void Register();
    void Unregister();
    // Pushes the transform's current pose into the world: within `frame` when the
    // object lies under it, otherwise relative to the world's frame. `within` is the
    // transform's StampWithin(*frame), which the caller has just read.
    void PushPose(const engine::Transform* frame, const std::optional<std::uint64_t>& within);
    std::string EffectiveTag() const;
    // Whether the object moved within its parent (or to another parent) since posed.
    bool MovedLocally() const;
    // Counts that move, from the bounds it was posed at (none when never posed).
    void NoteLocalPose(const std::optional<Aabb>& before);

    engine::Vector3 center_ = engine::Vector3::zero();
    engine::Vector3 size_ = engine::Vector3::one();
    std::optional<std::string> ownTag_;
    ColliderId id_;
    // The stamp within the frame when posed within it, otherwise the world stamp.
    std::uint64_t syncedStamp_ = 0;
    bool syncedWithinFrame_ = false;
    // The frame's child it was posed under: compared, never followed.
    const engine::Transform* syncedTop_ = nullptr;
    engine::Vector3 syncedHalfExtents_;
    std::size_t syncSlot_ = 0;
    bool posedOnce_ = false;
    bool keptLoose_ = false;
    const engine::Transform* syncedParent_ = nullptr;
    // The transform's own stamp when the local pose below was noted: while it and the
    // parent stay, so does the local pose, and nothing needs comparing.
    std::uint64_t syncedOwnStamp_ = 0;
    engine::Vector3 syncedLocalPosition_;
    engine::Quaternion syncedLocalRotation_;
    engine::Vector3 syncedLocalScale_;
};

}  // namespace physics
