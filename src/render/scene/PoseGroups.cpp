#include "render/scene/PoseGroups.h"

#include <algorithm>
#include <cassert>

#include "engine/StillSubtrees.h"
#include "engine/Transform.h"
#include "render/FreeSlots.h"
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
}

void PoseGroups::Remove(MeshRenderer& renderer) {
    if (!Contains(renderer)) return;
    const uint32_t group = renderer.poseGroup_;
    Unlist(renderer);
    world_.SetGroup(renderer.id_, {});
    ReleaseIfEmpty(group);
}

// A group is passed over exactly when each of its members would find its own pose
// still: every member was pushed within the frame, in this epoch, under the group's
// child, and nothing changed below that child since.
void PoseGroups::Push(uint64_t now, uint64_t since, PoseFrame& frame) {
    frame.stillSubtrees = nullptr;
    if (!frame.transform || frame.epoch != epoch_) {
        if (frame.transform) SameChildren(*frame.transform);
        for (uint32_t index = 0; index < groups_.size(); ++index) PushGroup(index, now, frame);
    } else if (frame.transform->descendantsStamp() <= since || SameChildren(*frame.transform)) {
        // With nothing changed below the frame, no child came or went either.
        PushChanged(now, since, frame);
    } else {
        PushUnlessStill(now, since, frame);
    }
    // Whatever path was taken, every change named so far has been looked at.
    if (frame.transform) {
        frame.transform->WatchChildren();
        changesRead_ = frame.transform->childChanges()->ReadToEnd();
        changesFrame_ = frame.transform;
    }
    epoch_ = frame.transform ? frame.epoch : UINT64_MAX;
    for (MeshRenderer* renderer : moving_) Place(*renderer, GroupFor(TopOf(*renderer, frame)));
    moving_.clear();
}

bool PoseGroups::SameChildren(const engine::Transform& frame) {
    // No transform anywhere gained, lost or moved a child since the list was taken.
    const uint64_t hierarchy = engine::Transform::HierarchyChangeCount();
    if (&frame == childrenOf_ && hierarchy == childrenHierarchy_) return true;
    childrenOf_ = &frame;
    childrenHierarchy_ = hierarchy;
    const size_t count = static_cast<size_t>(frame.childCount());
    bool same = count == children_.size();
    for (size_t i = 0; same && i < count; ++i) same = frame.GetChild(static_cast<int>(i)) == children_[i];
    if (same) return true;
    children_.resize(count);
    for (size_t i = 0; i < count; ++i) children_[i] = frame.GetChild(static_cast<int>(i));
    return false;
}

// With the frame's children as they were, every group's child is still one of them:
// one that left would be missing, and one put in its place since carries a newer stamp.
// Only the children that changed are looked up: those the frame's record names since
// the last push, or while it cannot tell, those whose stamps moved.
void PoseGroups::PushChanged(uint64_t now, uint64_t since, const PoseFrame& frame) {
    const engine::Transform& transform = *frame.transform;
    const engine::Transform::ChildChanges* changes = transform.childChanges();
    if (changes != nullptr && changesFrame_ == &transform && changesRead_ >= changes->base) {
        changed_.clear();
        for (size_t i = static_cast<size_t>(changesRead_ - changes->base); i < changes->entries.size(); ++i) {
            if (auto it = byTop_.find(changes->entries[i]); it != byTop_.end()) changed_.push_back(it->second);
        }
        // A child changed twice since is named twice; its group is pushed once.
        std::sort(changed_.begin(), changed_.end());
        changed_.erase(std::unique(changed_.begin(), changed_.end()), changed_.end());
        for (uint32_t index : changed_) PushGroup(index, now, frame);
    } else if (transform.descendantsStamp() > since) {
        for (const engine::Transform* child : children_) {
            if (child->ownStamp() <= since && child->descendantsStamp() <= since) continue;
            if (auto it = byTop_.find(child); it != byTop_.end()) PushGroup(it->second, now, frame);
        }
    }
    PushGroup(kLoose, now, frame);
}

// A child that left the frame is not among the still ones, so its group is visited.
void PoseGroups::PushUnlessStill(uint64_t now, uint64_t since, PoseFrame& frame) {
    stillSubtrees_.Refresh(*frame.transform, since);
    frame.stillSubtrees = &stillSubtrees_;
    for (uint32_t index = 0; index < groups_.size(); ++index) {
        if (index != kLoose && stillSubtrees_.Holds(groups_[index].top)) continue;
        PushGroup(index, now, frame);
    }
}

void PoseGroups::PushGroup(uint32_t index, uint64_t now, const PoseFrame& frame) {
    const Group& group = groups_[index];
    // In the world every pose is a world pose, and every renderer belongs with the loose.
    if (!frame.transform) {
        for (MeshRenderer* renderer : group.members) renderer->PushWorldPose(world_, now, frame);
        if (index != kLoose) moving_.insert(moving_.end(), group.members.begin(), group.members.end());
        return;
    }
    for (MeshRenderer* renderer : group.members) {
        renderer->PushPose(world_, now, frame);
        if (TopOf(*renderer, frame) != group.top) moving_.push_back(renderer);
    }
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
    const uint32_t index = TakeFreeSlot(freeGroups_, groups_);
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
