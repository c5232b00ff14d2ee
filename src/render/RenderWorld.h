#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "render/Bounds.h"
#include "render/Camera.h"
#include "render/ChunkedVector.h"
#include "render/Lighting.h"
#include "render/Material.h"
#include "render/Mesh.h"
#include "render/RenderBatch.h"

namespace render {

// Handle to a renderer slot. The generation tells a stale handle (its renderer
// destroyed, the slot perhaps reused) from a live one.
struct RendererId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;

    bool valid() const { return index != UINT32_MAX; }
    bool operator==(const RendererId&) const = default;
};

// Handle to a group of renderers kept close together in the frame, such as a figure's
// bricks in a tower. While the frame moves under a still camera, a group wholly inside
// or outside the view decides its members at once, and one that stays so costs no
// member anything; only a group across the view's edge tests its members one by one.
// Grouping never changes what is visible, only what finding it out costs.
struct GroupId {
    uint32_t index = UINT32_MAX;

    bool valid() const { return index != UINT32_MAX; }
    bool operator==(const GroupId&) const = default;
};

// What the frame is prepared for: drawing needs every visible instance's matrix in
// its batch; a back end that only counts (the null one) needs the visible counts, so
// a moving renderer that stays visible costs it nothing beyond its own culling.
enum class PrepareFor { Drawing, Counting };

struct PrepareStats {
    uint32_t renderersCulled = 0;  // renderers whose visibility was decided, alone or with their group
    uint32_t groupsCulled = 0;     // groups tested as a whole
    uint32_t visibleRenderers = 0;
    uint32_t batchesRebuilt = 0;
    uint32_t nonEmptyBatches = 0;
};

// The retained set of mesh renderers. Components create a renderer once, then
// push matrix, material and enabled changes; Prepare culls against a camera and
// rebuilds only the batches whose members changed.
// Renderer matrices are given in a rigid frame placed in the world (the world itself
// unless told otherwise): a tower kept in its own frame keeps its matrices and bounds
// while the frame turns and rises, and culling carries the view volume into the frame
// once instead of every renderer into the world.
class RenderWorld {
public:
    RendererId CreateRenderer(MeshPtr mesh, MaterialPtr material);
    // Stale handles are ignored by every call below, and read as not visible.
    void Destroy(RendererId id);
    bool IsAlive(RendererId id) const;

    // Where the frame lies in the world; it must be rigid. Renderers keep their matrices.
    void SetFrame(const engine::Matrix4x4& frameToWorld);
    // With its inverse, when the caller has it already.
    void SetFrame(const engine::Matrix4x4& frameToWorld, const engine::Matrix4x4& worldToFrame);
    const engine::Matrix4x4& frame() const { return frameToWorld_; }

    void SetMatrix(RendererId id, const engine::Matrix4x4& localToFrame);
    // For a renderer outside the frame: its matrix stays right while the frame moves, so
    // a still one is never given it again; culling carries it into the frame.
    void SetWorldMatrix(RendererId id, const engine::Matrix4x4& localToWorld);
    void SetMaterial(RendererId id, MaterialPtr material);
    void SetMesh(RendererId id, MeshPtr mesh);
    void SetEnabled(RendererId id, bool enabled);
    void SetLayer(RendererId id, int layer);
    // The follower is drawn at the leader's matrix times `offset` and is visible exactly
    // when the leader is (and it is enabled and its layer seen): parts rigidly attached
    // to one body cost one pose and one culling test. A follower whose leader is gone
    // or not yet given (invalid id) is not visible; StopFollowing makes it independent.
    void Follow(RendererId follower, RendererId leader, const engine::Matrix4x4& offset);
    void StopFollowing(RendererId follower);

    GroupId CreateGroup();
    // Only once no renderer is in it.
    void DestroyGroup(GroupId group);
    // An invalid group takes the renderer out of any. A follower may be put in a group;
    // it counts there only while it draws at its own matrix.
    void SetGroup(RendererId id, GroupId group);

    // Result of the last Prepare; false for a disabled or stale renderer.
    bool IsVisible(RendererId id) const;
    // In the world, wherever the frame is.
    Bounds WorldBounds(RendererId id) const;
    const MaterialPtr* GetMaterial(RendererId id) const;

    // Culling and batch building for one frame.
    void Prepare(const Camera& camera, PrepareFor purpose = PrepareFor::Drawing);
    const std::vector<RenderBatch*>& DrawOrder() const { return drawOrder_; }
    const PrepareStats& lastPrepare() const { return stats_; }
    size_t rendererCount() const { return liveCount_; }
    // SetMatrix calls on live renderers so far: what keeping renderers in a frame saves.
    uint64_t matrixWrites() const { return matrixWrites_; }

    // Unique to this world among all made in the process, so a handle kept for later
    // can tell its world from one made since at the same address.
    uint64_t serial() const { return serial_; }

    Lighting lighting;

private:
    struct Slot {
        MeshPtr mesh;
        MaterialPtr material;
        engine::Matrix4x4 matrix;  // in the frame
        Bounds frameBounds;
        uint32_t generation = 0;
        uint32_t batch = UINT32_MAX;
        uint32_t indexInBatch = 0;
        int layer = 0;
        bool alive = false;
        bool enabled = true;
        bool visible = false;
        bool queued = false;       // in dirty_
        bool boundsDirty = true;
        bool following = false;
        bool offsetIsIdentity = true;
        bool inWorld = false;  // matrix given in the world, not the frame
        uint32_t leader = UINT32_MAX;  // slot index while following a live leader
        uint32_t indexInLeaders = UINT32_MAX;  // place in its leader list while alive, enabled and not following
        uint32_t group = UINT32_MAX;
        engine::Matrix4x4 offset;
        std::vector<uint32_t> followers;
    };
    struct Group {
        std::vector<uint32_t> leaders;
        Bounds bounds;  // in the frame, around every leader's
        uint32_t named = 0;  // slots in it, leading or following
        bool alive = false;
        bool boundsDirty = true;
        bool boundsFinite = true;
        // Every leader's visibility was last taken from this verdict, and nothing about
        // them changed since; Crossing when unknown.
        Overlap settled = Overlap::Crossing;
        // The verdict holds while the drift, weighed by how far the bounds reach from the
        // frame's origin on each axis, stays below the limit: while the frame has moved
        // the group less than the verdict's room.
        double limit = 0;
        engine::Vector3 reach;
    };
    using BatchKey = std::tuple<uint64_t, PipelineKey>;

    Slot* Find(RendererId id);
    const Slot* Find(RendererId id) const;
    void MarkDirty(uint32_t index);
    void Join(uint32_t index);
    void Leave(uint32_t index);
    bool Cull(Slot& slot, const Camera& camera, const CullVolume& volume);
    bool FollowerVisible(const Slot& follower, const Camera& camera) const;
    void SetVisible(Slot& slot, bool visible, bool moved);
    void UpdateFollowers(const Slot& leader, const Camera& camera, bool moved);
    void CountVisible(RenderBatch& batch, int change);
    void Unlink(uint32_t follower);
    // In its leader list: drawn at its own matrix and enabled.
    static bool Listed(const Slot& slot);
    static bool SameOffset(const Slot& slot, const engine::Matrix4x4& offset);
    std::vector<uint32_t>& LeaderList(const Slot& slot);
    void AddLeader(uint32_t index);
    void RemoveLeader(uint32_t index);
    void Unsettle(uint32_t group);
    void RefreshBounds(Slot& slot);
    void RefreshGroupBounds(Group& group);
    void TakeVisibility(Slot& leader, bool visible, const Camera& camera);
    void CullGroup(uint32_t group, const Camera& camera, const CullVolume& volume, double bound);
    double DriftOf(const Group& group) const;
    bool VerdictStands(const Group& group) const;
    // The drift weighed by the farthest reach of any group on each axis: no group's
    // own drift grows faster.
    double DriftBound() const;
    void ParkIfStanding(uint32_t group, double bound);
    void UnparkAll();
    void Settle(Group& group, const Classification& verdict);
    void NoteMotion(const CullVolume& volume);
    engine::Matrix4x4 MatrixOf(const Slot& slot) const;
    // Whether the matrix MatrixOf gives is in the world rather than the frame.
    bool DrawnInWorld(const Slot& slot) const;
    void CullAll(const Camera& camera, const CullVolume& volume);
    void CullLeaders(const Camera& camera, const CullVolume& volume);
    void CullChanged(const Camera& camera, const CullVolume& volume);
    void RefreshMaterialVersions(RenderBatch& batch);
    void Rebuild(RenderBatch& batch, const engine::Vector3& viewDirection);
    engine::Matrix4x4 WorldMatrixOf(const Slot& slot) const;
    void SortDrawOrder();

    ChunkedVector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<uint32_t> dirty_;
    // Live enabled slots drawn at their own matrix and in no group, so a moving frame tests them
    // without a walk over every follower's slot; grouped ones are listed in their group.
    std::vector<uint32_t> leaders_;
    std::vector<Group> groups_;
    // For each group, the drift bound below which its verdict surely holds: a group so
    // far from every edge is passed over without a look (see ParkIfStanding).
    std::vector<double> standsUntil_;
    std::vector<uint32_t> freeGroups_;
    std::vector<RenderBatch> batches_;
    std::map<BatchKey, uint32_t> batchIndex_;
    std::vector<RenderBatch*> drawOrder_;
    bool drawOrderDirty_ = true;
    PrepareFor purpose_ = PrepareFor::Drawing;
    bool hasCamera_ = false;
    Camera lastCamera_;
    // The camera mostly stands still while the frame turns under it.
    std::optional<CameraView> cameraView_;
    size_t liveCount_ = 0;
    PrepareStats stats_;
    engine::Matrix4x4 frameToWorld_;
    // The frame's inverse, made once per frame pose when culling first needs it.
    engine::Matrix4x4 worldToFrame_;
    bool worldToFrameKnown_ = true;
    bool frameIsWorld_ = true;
    bool frameMoved_ = false;  // since the last Prepare
    uint64_t matrixWrites_ = 0;
    uint64_t serial_ = NextSerial();
    static uint64_t NextSerial();
    uint64_t colourChangesSeen_ = 0;
    // The volume of the last Prepare, and how far the frame has moved in the camera's
    // frame in all (a bound, as in FrameMotion), so groups far from the view's edges
    // keep their verdict for many frames without a test.
    std::optional<CullVolume> lastVolume_;
    double driftShift_ = 0;
    double driftTurn_[3] = {0, 0, 0};
    engine::Vector3 boundReach_;
    uint32_t visibleRenderers_ = 0;
    uint32_t nonEmptyBatches_ = 0;
};

}  // namespace render
