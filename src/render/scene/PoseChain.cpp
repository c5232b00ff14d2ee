#include "render/scene/PoseChain.h"

#include "engine/Transform.h"

namespace render {

namespace {

bool HasIdentityPose(const engine::Transform& transform) {
    return transform.localPosition() == engine::Vector3::zero() &&
           transform.localRotation() == engine::Quaternion::identity() &&
           transform.localScale() == engine::Vector3::one();
}

}  // namespace

const engine::Transform& PoseChain::Source(const engine::Transform& self) {
    if (!Holds(self)) Walk(self);
    return *links_[holders_];
}

// Each link is read only once the link below has shown it is still its parent, so a
// holder that has since gone is never touched. A source that has lost its own pose
// would still give the right matrix; the walk is redone to reach the one above it.
bool PoseChain::Holds(const engine::Transform& self) const {
    if (links_[0] != &self) return false;
    for (size_t i = 0; i < holders_; ++i) {
        if (links_[i]->parent() != links_[i + 1] || !HasIdentityPose(*links_[i])) return false;
    }
    return !CanClimb(*links_[holders_]);
}

bool PoseChain::CanClimb(const engine::Transform& source) const {
    return holders_ + 1 < kMaxLinks && source.parent() && HasIdentityPose(source);
}

void PoseChain::Walk(const engine::Transform& self) {
    links_[0] = &self;
    holders_ = 0;
    while (CanClimb(*links_[holders_])) {
        links_[holders_ + 1] = links_[holders_]->parent();
        ++holders_;
    }
}

}  // namespace render
