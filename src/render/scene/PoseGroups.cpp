#include "render/scene/PoseGroups.h"

#include <cassert>

#include "engine/StillSubtrees.h"
#include "render/scene/MeshRenderer.h"

namespace render {

PoseGroups::PoseGroups(RenderWorld& world) : world_(world) { groups_.emplace_back(); }

// The place a renderer keeps may come from another render system that has gone since.
bool PoseGroups::Contains(const MeshRenderer& renderer) const {
    const uint32_t group = renderer.poseGroup_;
    if (group >= groups_.size()) return false;
    const std::vector<MeshRenderer*>& members = groups_[group].members;
    return renderer.indexInGroup_ < members.size() && members[renderer.indexInGroup_] == &renderer;
}

void PoseGroups::Add(MeshRenderer& renderer) {
    if (Contains(renderer)) return;
    renderer.poseGroup_ = kNone;
    Place(renderer, kLoose);
    ++count_;
}

void PoseGroups::Remove(MeshRenderer& renderer) {
    if (!Contains(renderer)) return;
    const uint32_t group = renderer.poseGroup_;
    Unlist(renderer);
    world_.SetGroup(renderer.id_, {});
    ReleaseIfEmpty(group);
    --count_;
}

// A group is passed over exactly when each of its members would find its own pose
// still: every member was pushed within the frame, in this epoch, under the group's child.
void PoseGroups::Push(uint64_t now, const PoseFrame& frame) {
    const bool sameEpoch = frame.transform && frame.stillSubtrees && frame.epoch == epoch_;
    for (uint32_t index = 0; index < groups_.size(); ++index) {
        Group& group = groups_[index];
        if (group.members.empty()) continue;
        if (index != kLoose && sameEpoch && frame.stillSubtrees->Holds(group.top)) continue;
        for (MeshRenderer* renderer : group.members) {
            renderer->PushPose(world_, now, frame);
            if (TopOf(*renderer, frame) != group.top) moving_.push_back(renderer);
        }
    }
    epoch_ = frame.transform ? frame.epoch : UINT64_MAX;
    for (MeshRenderer* renderer : moving_) Place(*renderer, GroupFor(TopOf(*renderer, frame)));
    moving_.clear();
}

const engine::Transform* PoseGroups::TopOf(const MeshRenderer& renderer, const PoseFrame& frame) {
    const bool within = frame.transform && renderer.posePushed_ && renderer.pushedWithinFrame_ &&
                        renderer.pushedEpoch_ == frame.epoch;
    return within ? renderer.pushedTop_ : nullptr;
}

uint32_t PoseGroups::GroupFor(const engine::Transform* top) {
    if (!top) return kLoose;
    auto [it, added] = byTop_.try_emplace(top, kNone);
    if (!added) return it->second;
    uint32_t index;
    if (!freeGroups_.empty()) {
        index = freeGroups_.back();
        freeGroups_.pop_back();
    } else {
        index = static_cast<uint32_t>(groups_.size());
        groups_.emplace_back();
    }
    groups_[index].top = top;
    groups_[index].cull = world_.CreateGroup();
    it->second = index;
    return index;
}

// The render world learns the new group before the old one may go, which it allows only
// once empty.
void PoseGroups::Place(MeshRenderer& renderer, uint32_t group) {
    const uint32_t previous = renderer.poseGroup_;
    if (previous == group) return;
    if (previous != kNone) Unlist(renderer);
    std::vector<MeshRenderer*>& members = groups_[group].members;
    renderer.poseGroup_ = group;
    renderer.indexInGroup_ = members.size();
    members.push_back(&renderer);
    world_.SetGroup(renderer.id_, groups_[group].cull);
    if (previous != kNone) ReleaseIfEmpty(previous);
}

// Pooled brick visuals come and go by the thousand, so members swap out instead of
// being searched for.
void PoseGroups::Unlist(MeshRenderer& renderer) {
    std::vector<MeshRenderer*>& members = groups_[renderer.poseGroup_].members;
    const size_t index = renderer.indexInGroup_;
    assert(index < members.size() && members[index] == &renderer && "only a listed renderer can be unlisted");
    members[index] = members.back();
    members[index]->indexInGroup_ = index;
    members.pop_back();
    renderer.poseGroup_ = kNone;
    renderer.indexInGroup_ = SIZE_MAX;
}

void PoseGroups::ReleaseIfEmpty(uint32_t index) {
    Group& group = groups_[index];
    if (index == kLoose || !group.members.empty()) return;
    byTop_.erase(group.top);
    world_.DestroyGroup(group.cull);
    group.top = nullptr;
    group.cull = {};
    freeGroups_.push_back(index);
}

}  // namespace render
