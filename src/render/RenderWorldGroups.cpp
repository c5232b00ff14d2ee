#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "render/FreeSlots.h"
#include "render/RenderWorld.h"

namespace render {

GroupId RenderWorld::CreateGroup() {
    const uint32_t index = TakeFreeSlot(freeGroups_, groups_);
    if (standsUntil_.size() < groups_.size()) standsUntil_.resize(groups_.size(), -1.0);
    Group& group = groups_[index];
    group.alive = true;
    group.named = 0;
    Unsettle(index);
    return {index};
}

void RenderWorld::DestroyGroup(GroupId id) {
    assert(id.index < groups_.size() && groups_[id.index].alive && "only a live group can be destroyed");
    Group& group = groups_[id.index];
    assert(group.named == 0 && group.leaders.empty() && "a group is destroyed only once no renderer is in it");
    group.alive = false;
    freeGroups_.push_back(id.index);
}

void RenderWorld::SetGroup(RendererId id, GroupId group) {
    Slot* slot = Find(id);
    if (!slot || slot->group == group.index) return;
    assert((!group.valid() || (group.index < groups_.size() && groups_[group.index].alive)) &&
           "a renderer can only join a live group");
    if (Listed(*slot)) RemoveLeader(id.index);
    if (slot->group != UINT32_MAX) --groups_[slot->group].named;
    slot->group = group.index;
    if (group.valid()) ++groups_[group.index].named;
    if (Listed(*slot)) AddLeader(id.index);
}

void RenderWorld::Unsettle(uint32_t index) {
    Group& group = groups_[index];
    group.boundsDirty = true;
    group.settled = Overlap::Crossing;
    standsUntil_[index] = -1.0;
}

double RenderWorld::DriftBound() const {
    return driftShift_ + driftTurn_[0] * boundReach_.x + driftTurn_[1] * boundReach_.y +
           driftTurn_[2] * boundReach_.z;
}

// Every drift only grows. While its bounds stay, a standing group's own drift grows by
// at most what the bound grows by, its reach being within the bound's on every axis, so
// its verdict holds at least until the bound has grown by the room it has left. A
// little less, for the rounding of the sums.
void RenderWorld::ParkIfStanding(uint32_t index, double bound) {
    const Group& group = groups_[index];
    double& standsUntil = standsUntil_[index];
    standsUntil = -1.0;
    if (!VerdictStands(group)) return;
    if (group.reach.x > boundReach_.x || group.reach.y > boundReach_.y || group.reach.z > boundReach_.z) {
        // The bound only ever weighs more from here on, which brings the others' looks
        // earlier, never later.
        boundReach_ = engine::Vector3::Max(boundReach_, group.reach);
        bound = DriftBound();
    }
    constexpr double kRounding = 1e-6;
    standsUntil = bound + (group.limit - DriftOf(group)) - kRounding;
}

void RenderWorld::UnparkAll() {
    std::fill(standsUntil_.begin(), standsUntil_.end(), -1.0);
}

void RenderWorld::RefreshGroupBounds(Group& group) {
    constexpr float kHuge = std::numeric_limits<float>::max();
    engine::Vector3 lo{kHuge, kHuge, kHuge};
    engine::Vector3 hi{-kHuge, -kHuge, -kHuge};
    bool finite = true;
    for (uint32_t index : group.leaders) {
        Slot& slot = slots_[index];
        RefreshBounds(slot);
        const engine::Vector3 low = slot.frameBounds.min(), high = slot.frameBounds.max();
        for (int i = 0; i < 3; ++i) {
            // A leader whose box is not finite is tested alone, so the group's box must
            // not quietly leave it out.
            finite = finite && std::isfinite(low[i]) && std::isfinite(high[i]);
            lo[i] = std::min(lo[i], low[i]);
            hi[i] = std::max(hi[i], high[i]);
        }
    }
    group.bounds = Bounds::FromMinMax(lo, hi);
    group.boundsFinite = finite;
    for (int i = 0; i < 3; ++i) group.reach[i] = std::fabs(group.bounds.center[i]) + group.bounds.extents[i];
    group.boundsDirty = false;
}

// Counting needs the followers only when what they take from the leader changed;
// drawing also needs the batches of a moved leader's followers rebuilt.
void RenderWorld::TakeVisibility(Slot& leader, bool visible, const Camera& camera) {
    const bool wasVisible = leader.visible;
    ++stats_.renderersCulled;
    SetVisible(leader, visible, leader.queued);
    if (visible != wasVisible || (leader.queued && purpose_ == PrepareFor::Drawing))
        UpdateFollowers(leader, camera, leader.queued);
}

void RenderWorld::NoteMotion(const CullVolume& volume) {
    if (lastVolume_) {
        const FrameMotion motion = volume.MotionSince(*lastVolume_);
        driftShift_ += motion.shift;
        for (int i = 0; i < 3; ++i) driftTurn_[i] += motion.turn[i];
    }
    lastVolume_ = volume;
}

double RenderWorld::DriftOf(const Group& group) const {
    return driftShift_ + driftTurn_[0] * group.reach.x + driftTurn_[1] * group.reach.y + driftTurn_[2] * group.reach.z;
}

bool RenderWorld::VerdictStands(const Group& group) const {
    return group.settled != Overlap::Crossing && !group.boundsDirty && DriftOf(group) < group.limit;
}

void RenderWorld::Settle(Group& group, const Classification& verdict) {
    group.settled = verdict.overlap;
    group.limit = DriftOf(group) + verdict.room;
}

// A group that keeps its verdict while nothing in it changed leaves every member's
// visibility as the same verdict gave it before.
void RenderWorld::CullGroup(uint32_t index, const Camera& camera, const CullVolume& volume, double bound) {
    Group& group = groups_[index];
    if (VerdictStands(group)) {
        ParkIfStanding(index, bound);
        return;
    }
    if (group.boundsDirty) RefreshGroupBounds(group);
    ++stats_.groupsCulled;
    const Classification verdict = group.boundsFinite ? volume.Classify(group.bounds) : Classification{};
    const Overlap overlap = verdict.overlap;
    const bool same = overlap != Overlap::Crossing && overlap == group.settled;
    Settle(group, verdict);
    ParkIfStanding(index, bound);
    if (same) return;
    for (uint32_t index : group.leaders) {
        Slot& slot = slots_[index];
        bool visible;
        if (overlap == Overlap::Crossing) visible = Cull(slot, camera, volume);
        else visible = overlap == Overlap::Inside && slot.enabled && camera.SeesLayer(slot.layer);
        TakeVisibility(slot, visible, camera);
    }
}

}  // namespace render
