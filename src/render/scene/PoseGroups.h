#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/StillSubtrees.h"
#include "render/RenderWorld.h"
#include "render/scene/PoseFrame.h"

namespace engine {
class Transform;
}

namespace render {

class MeshRenderer;

// The renderers that draw at their own pose, kept by the frame's child their pose was
// last pushed under (a figure in the tower), each such child's renderers a group of
// the render world too. A child below which nothing changed is passed over with all
// its renderers at once; those under no child of the frame are visited every time.
// A group's child is compared by address, never followed: only the frame's present
// children are read.
class PoseGroups {
public:
    explicit PoseGroups(RenderWorld& world);

    bool Contains(const MeshRenderer& renderer) const;
    // Adding one already in, or removing one not in, does nothing.
    void Add(MeshRenderer& renderer);
    void Remove(MeshRenderer& renderer);

    // Pushes every pose that may have changed since the push at change count `since`
    // (now: the count at this moment), then moves renderers whose child changed. Sets
    // the frame's still subtrees when it needed them, else clears them.
    void Push(uint64_t now, uint64_t since, PoseFrame& frame);

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    static constexpr uint32_t kLoose = 0;  // under no child of the frame

    struct Group {
        const engine::Transform* top = nullptr;
        std::vector<MeshRenderer*> members;
        GroupId cull;
    };

    static const engine::Transform* TopOf(const MeshRenderer& renderer, const PoseFrame& frame);
    bool SameChildren(const engine::Transform& frame);
    void PushChanged(uint64_t now, uint64_t since, const PoseFrame& frame);
    void PushUnlessStill(uint64_t now, uint64_t since, PoseFrame& frame);
    void PushGroup(uint32_t index, uint64_t now, const PoseFrame& frame);
    uint32_t GroupFor(const engine::Transform* top);
    void Place(MeshRenderer& renderer, uint32_t group);
    void Unlist(MeshRenderer& renderer);
    void ReleaseIfEmpty(uint32_t group);

    RenderWorld& world_;
    std::vector<Group> groups_;
    std::vector<uint32_t> freeGroups_;
    std::unordered_map<const engine::Transform*, uint32_t> byTop_;
    std::vector<MeshRenderer*> moving_;
    // The frame's children at the last push within it, in order.
    std::vector<const engine::Transform*> children_;
    // Whose children those are, and the hierarchy count when they were taken.
    const engine::Transform* childrenOf_ = nullptr;
    uint64_t childrenHierarchy_ = UINT64_MAX;
    engine::StillSubtrees stillSubtrees_;
    // How far into the frame's record of changed children the last push had looked.
    const engine::Transform* changesFrame_ = nullptr;
    uint64_t changesRead_ = 0;
    std::vector<uint32_t> changed_;
    // Members of every group but the loose one were pushed within the frame of this
    // epoch; none is taken for still in another.
    uint64_t epoch_ = UINT64_MAX;
};

}  // namespace render
