#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/math/Matrix4x4.h"
#include "render/Bounds.h"
#include "render/Material.h"
#include "render/Mesh.h"
#include "render/RenderWorld.h"
#include "render/scene/PoseChain.h"
#include "render/scene/PoseFrame.h"

namespace render {

// Draws a shared mesh with a shared material at its object's pose. The render
// system pushes the pose only when the transform moved.
class MeshRenderer final : public engine::Component {
public:
    static constexpr bool kLifeHooksOnly = true;

    // Brick visuals make and drop renderers thirty at a time, and the general heap
    // spends more on finding their room than the rest of building them. They come
    // from blocks kept for renderers: per thread, reused, and never handed back, so
    // the blocks held are as many as the most renderers that ever lived at once.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);

    MeshRenderer() { SkipFramePasses(); }
    MeshRenderer(MeshPtr mesh, MaterialPtr material) : mesh_(std::move(mesh)), material_(std::move(material)) {
        SkipFramePasses();
    }
    ~MeshRenderer() override;

    const MeshPtr& mesh() const { return mesh_; }
    void SetMesh(MeshPtr mesh);
    const MaterialPtr& sharedMaterial() const { return material_; }
    void SetSharedMaterial(MaterialPtr material);
    void SetLayer(int layer);

    // Whether the last culling found it inside the camera's view (false when disabled).
    bool isVisible() const;
    // World bounds of the mesh at the current pose.
    Bounds bounds() const;
    // Its slot in the render system's world while enabled there (else invalid).
    RendererId rendererId() const { return id_; }

    // For parts rigidly attached to another renderer's body (a brick's outline pieces):
    // drawn at the leader's pose with the offset between the two as it is now, and
    // visible exactly when the leader is, so the render system reads only the
    // leader's transform. Hidden while the leader is disabled; independent again
    // once the leader is destroyed or after FollowPoseOf(nullptr).
    void FollowPoseOf(MeshRenderer* leader);
    MeshRenderer* leader() const { return leader_ && leader_->alive() ? leader_ : nullptr; }
    // Room for that many followers at once, for a body whose parts are known up front.
    void ReserveFollowers(size_t count) { followers_.reserve(count); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class RenderSystem;
    friend class PoseGroups;

    void Attach();
    void Detach();
    void Park();
    // Takes the parked slot back when it is still this world's; false when there is none.
    bool Unpark(RenderWorld& world);
    void ReleaseParked();
    void PushPose(RenderWorld& world, const PoseFrame& frame);
    // now: the transforms' change count at this moment.
    void PushPose(RenderWorld& world, uint64_t now, const PoseFrame& frame);
    void PushPoseWithin(RenderWorld& world, uint64_t now, uint64_t stampWithin, const PoseFrame& frame);
    void PushWorldPose(RenderWorld& world, uint64_t now, const PoseFrame& frame);
    engine::Matrix4x4 MatrixWithin(const engine::Transform& frame);
    void LinkToLeader(RenderWorld& world);
    // Leaves the leader's list of followers; the pose is untouched.
    void Unlink();
    void BecomeIndependent();

    // A brick visual brings thirty renderers and a tower hundreds of visuals: the fields
    // are laid out without padding, and the offset to a leader, an identity for nearly
    // every follower, is kept only when it is not one.
    MeshPtr mesh_;
    MaterialPtr material_;
    RendererId id_;
    // The hidden slot kept while disabled, and the serial of the world it is in.
    struct Parked {
        RendererId id;
        uint64_t world = 0;
    };
    Parked parked_;
    // The change count when the pushed matrix was last known to be this renderer's pose
    // (in the world or the frame), and the transform it was read from then (compared,
    // never dereferenced).
    uint64_t poseKnownAt_ = 0;
    const engine::Transform* poseSource_ = nullptr;
    // The frame the pushed pose is given in: its epoch, and whether the pose is the one
    // within it (the renderer lies under it) or the world pose carried into it.
    uint64_t pushedEpoch_ = 0;
    // The frame's child it was pushed under: compared, never followed.
    const engine::Transform* pushedTop_ = nullptr;
    // The frame this renderer was last found outside of, and the hierarchy change count
    // then: whether it lies under a frame changes only with some parent, so while the
    // count holds the walk up to find out is not taken again (compared, never followed).
    const engine::Transform* outsideOf_ = nullptr;
    uint64_t outsideAt_ = 0;
    // Its group in the render system's pose groups, and its place there.
    size_t indexInGroup_ = SIZE_MAX;
    uint32_t poseGroup_ = UINT32_MAX;
    int layer_ = 0;
    bool posePushed_ = false;
    bool pushedWithinFrame_ = false;
    bool readOwnPose_ = true;
    bool registered_ = false;
    // The parked slot still holds the mesh it had when it was parked, another than mesh_.
    bool parkedMeshStale_ = false;
    PoseChain poseChain_;
    // A leader and its followers know one another until either goes: each unlinks
    // itself when destroyed or freed, so the pointers never dangle (a destroyed leader
    // stays allocated until the end of the frame, and reads as no leader meanwhile).
    // Plain pointers, as a visual's 29 pieces would otherwise each take a handle.
    MeshRenderer* leader_ = nullptr;
    // None for an exact identity.
    std::unique_ptr<const engine::Matrix4x4> leaderOffset_;
    std::vector<MeshRenderer*> followers_;
};

}  // namespace render
