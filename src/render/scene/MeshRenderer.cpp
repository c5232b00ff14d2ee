#include "render/scene/MeshRenderer.h"

#include <algorithm>
#include <optional>

#include "engine/Assert.h"
#include "engine/StillSubtrees.h"
#include "engine/Transform.h"
#include "render/ColumnMath.h"
#include "render/scene/RenderSystem.h"

namespace render {

namespace {

// Exactly the identity for siblings at one local pose, the usual case, so drawing a
// follower copies its leader's matrix instead of multiplying it.
engine::Matrix4x4 OffsetFrom(const engine::Transform& self, const engine::Transform& leader) {
    if (self.parent() == leader.parent() && self.localPosition() == leader.localPosition() &&
        self.localRotation() == leader.localRotation() && self.localScale() == leader.localScale()) {
        return engine::Matrix4x4::identity();
    }
    return leader.worldToLocalMatrix() * self.localToWorldMatrix();
}

// A free block holds the next free one; a new chunk is threaded into the list whole.
union RendererBlock {
    RendererBlock* next;
    alignas(MeshRenderer) unsigned char bytes[sizeof(MeshRenderer)];
};

constexpr size_t kBlocksPerChunk = 64;
thread_local RendererBlock* freeRendererBlocks = nullptr;

RendererBlock* NewChunk() {
    auto* chunk = static_cast<RendererBlock*>(::operator new(sizeof(RendererBlock) * kBlocksPerChunk));
    for (size_t i = 0; i + 1 < kBlocksPerChunk; ++i) chunk[i].next = &chunk[i + 1];
    chunk[kBlocksPerChunk - 1].next = nullptr;
    return chunk;
}

}  // namespace

void* MeshRenderer::operator new(std::size_t size) {
    if (size != sizeof(MeshRenderer)) return ::operator new(size);
    if (!freeRendererBlocks) freeRendererBlocks = NewChunk();
    RendererBlock* block = freeRendererBlocks;
    freeRendererBlocks = block->next;
    return block;
}

void MeshRenderer::operator delete(void* block, std::size_t size) {
    if (!block) return;
    if (size != sizeof(MeshRenderer)) {
        ::operator delete(block);
        return;
    }
    auto* freed = static_cast<RendererBlock*>(block);
    freed->next = freeRendererBlocks;
    freeRendererBlocks = freed;
}

// A renderer that never woke is freed without its OnDestroy, and one may be freed
// before or after the renderers it is linked with.
MeshRenderer::~MeshRenderer() {
    Unlink();
    for (MeshRenderer* follower : followers_) follower->leader_ = nullptr;
}

void MeshRenderer::SetMesh(MeshPtr mesh) {
    if (!registered_ && mesh != mesh_ && parked_.id.valid()) parkedMeshStale_ = true;
    mesh_ = std::move(mesh);
    if (!registered_) return;
    if (!mesh_ || !material_) {
        Detach();
        return;
    }
    if (auto* system = RenderSystem::Current(); system && id_.valid()) system->world().SetMesh(id_, mesh_);
    else Attach();
}

void MeshRenderer::SetSharedMaterial(MaterialPtr material) {
    material_ = std::move(material);
    if (!registered_) return;
    if (!mesh_ || !material_) {
        Detach();
        return;
    }
    if (auto* system = RenderSystem::Current(); system && id_.valid()) system->world().SetMaterial(id_, material_);
    else Attach();
}

void MeshRenderer::SetLayer(int layer) {
    layer_ = layer;
    if (auto* system = RenderSystem::Current(); system && id_.valid()) system->world().SetLayer(id_, layer);
}

bool MeshRenderer::isVisible() const {
    auto* system = RenderSystem::Current();
    return system && id_.valid() && system->world().IsVisible(id_);
}

Bounds MeshRenderer::bounds() const {
    if (!mesh_) return Bounds{transform()->position(), engine::Vector3::zero()};
    return mesh_->bounds().Transformed(transform()->localToWorldMatrix());
}

void MeshRenderer::FollowPoseOf(MeshRenderer* leader) {
    ENGINE_ASSERT(leader != this, "a renderer cannot follow its own pose");
    ENGINE_ASSERT(!leader || (!leader->leader() && followers_.empty()),
                  "a leader draws at its own pose: a follower can neither lead nor follow another follower");
    MeshRenderer* previous = this->leader();
    if (previous == leader) return;
    Unlink();
    leader_ = leader;
    if (leader) {
        leader->followers_.push_back(this);
        const engine::Matrix4x4 offset = OffsetFrom(*transform(), *leader->transform());
        leaderOffset_ = offset.IsIdentity() ? nullptr : std::make_unique<const engine::Matrix4x4>(offset);
    }
    auto* system = RenderSystem::Current();
    if (!system || !id_.valid()) return;
    if (!leader) {
        BecomeIndependent();
        return;
    }
    if (!previous) system->Unregister(*this);
    LinkToLeader(system->world());
}

void MeshRenderer::OnEnable() {
    registered_ = true;
    Attach();
}

// A pooled visual sleeps and wakes often: its slot stays in the world, hidden, so
// waking takes it back instead of building a new one.
void MeshRenderer::OnDisable() {
    registered_ = false;
    Park();
}

void MeshRenderer::OnDestroy() {
    registered_ = false;
    Detach();
    ReleaseParked();
    Unlink();
    const std::vector<MeshRenderer*> followers = std::move(followers_);
    followers_.clear();
    for (MeshRenderer* follower : followers) follower->BecomeIndependent();
}

void MeshRenderer::Attach() {
    auto* system = RenderSystem::Current();
    if (!system || id_.valid() || !mesh_ || !material_) {
        if (!id_.valid()) ReleaseParked();
        return;
    }
    RenderWorld& world = system->world();
    if (!Unpark(world)) id_ = world.CreateRenderer(mesh_, material_);
    world.SetLayer(id_, layer_);
    if (leader()) {
        LinkToLeader(world);
    } else {
        posePushed_ = false;
        PushPose(world, system->poseFrame());
        system->Register(*this);
    }
    for (MeshRenderer* follower : followers_) {
        if (follower->id_.valid()) follower->LinkToLeader(world);
    }
}

void MeshRenderer::Detach() {
    auto* system = RenderSystem::Current();
    if (!system || !id_.valid()) return;
    system->Unregister(*this);
    // The world hides this renderer's followers until it is back.
    system->world().Destroy(id_);
    id_ = {};
}

void MeshRenderer::Park() {
    auto* system = RenderSystem::Current();
    if (!system || !id_.valid()) return;
    system->Unregister(*this);
    // The world hides this renderer's followers until it is back.
    system->world().SetEnabled(id_, false);
    parked_ = Parked{id_, system->world().serial()};
    parkedMeshStale_ = false;
    id_ = {};
}

bool MeshRenderer::Unpark(RenderWorld& world) {
    const Parked parked = parked_;
    const bool meshStale = parkedMeshStale_;
    parked_ = {};
    parkedMeshStale_ = false;
    // A slot of another world, or one that world has since dropped, is not ours.
    if (parked.world != world.serial() || !world.IsAlive(parked.id)) return false;
    // Given another mesh and another material while asleep (a pooled visual re-dressed
    // for another theme), the slot would leave one batch and join another twice over;
    // a new slot joins its batch once.
    if (meshStale) {
        if (const MaterialPtr* worn = world.GetMaterial(parked.id); worn && *worn != material_) {
            world.Destroy(parked.id);
            return false;
        }
    }
    id_ = parked.id;
    world.SetMesh(id_, mesh_);
    world.SetMaterial(id_, material_);
    world.SetEnabled(id_, true);
    if (!leader()) world.StopFollowing(id_);
    return true;
}

void MeshRenderer::ReleaseParked() {
    const Parked parked = parked_;
    parked_ = {};
    parkedMeshStale_ = false;
    auto* system = RenderSystem::Current();
    if (system && parked.world == system->world().serial()) system->world().Destroy(parked.id);
}

void MeshRenderer::LinkToLeader(RenderWorld& world) {
    const MeshRenderer* leader = this->leader();
    static const engine::Matrix4x4 identity = engine::Matrix4x4::identity();
    const RendererId leaderId = leader && leader->id_.valid() ? leader->id_ : RendererId{};
    world.Follow(id_, leaderId, leaderOffset_ ? *leaderOffset_ : identity);
}

void MeshRenderer::Unlink() {
    if (leader_) std::erase(leader_->followers_, this);
    leader_ = nullptr;
}

// Called with the follower already off the leader's list.
void MeshRenderer::BecomeIndependent() {
    leader_ = nullptr;
    auto* system = RenderSystem::Current();
    if (!system || !id_.valid()) return;
    system->world().StopFollowing(id_);
    posePushed_ = false;
    PushPose(system->world(), system->poseFrame());
    system->Register(*this);
}

void MeshRenderer::PushPose(RenderWorld& world, const PoseFrame& frame) {
    PushPose(world, engine::Transform::GlobalChangeCount(), frame);
}

void MeshRenderer::PushPose(RenderWorld& world, uint64_t now, const PoseFrame& frame) {
    if (frame.transform) {
        if (posePushed_ && pushedWithinFrame_ && pushedEpoch_ == frame.epoch &&
            frame.stillSubtrees && frame.stillSubtrees->Holds(pushedTop_))
            return;
        const uint64_t hierarchy = engine::Transform::HierarchyChangeCount();
        if (outsideOf_ != frame.transform || outsideAt_ != hierarchy) {
            if (std::optional<uint64_t> stamp = transform()->StampWithin(*frame.transform)) {
                PushPoseWithin(world, now, *stamp, frame);
                return;
            }
            outsideOf_ = frame.transform;
            outsideAt_ = hierarchy;
        }
    }
    PushWorldPose(world, now, frame);
}

// Under the frame only what lies between the two moves the pose within it: a tower
// turning and rising leaves its still bricks' matrices as they were, and no world
// matrix is ever computed for them. Every change takes a stamp above the change count
// of its moment, so a stamp no greater than the count when the pose was pushed means
// nothing on the way up to the frame has changed since.
void MeshRenderer::PushPoseWithin(RenderWorld& world, uint64_t now, uint64_t stampWithin, const PoseFrame& frame) {
    if (posePushed_ && pushedWithinFrame_ && pushedEpoch_ == frame.epoch && stampWithin <= poseKnownAt_) return;
    poseKnownAt_ = now;
    posePushed_ = true;
    pushedWithinFrame_ = true;
    pushedTop_ = transform()->LinkBelow(*frame.transform);
    pushedEpoch_ = frame.epoch;
    world.SetMatrix(id_, MatrixWithin(*frame.transform));
}

// The pose chain skips holders without a pose of their own, but may climb to the frame
// or past it; then the renderer's own links are multiplied.
engine::Matrix4x4 MeshRenderer::MatrixWithin(const engine::Transform& frame) {
    const engine::Transform& self = *transform();
    const engine::Transform& source = poseChain_.Source(self);
    for (const engine::Transform* link = &self; link != &source; link = link->parent())
        if (link == &frame) return self.MatrixWithin(frame);
    return source.MatrixWithin(frame);
}

// Reading the own world matrix is cheapest while it stays computed (a still tower);
// reading it through the pose chain is cheapest while an ancestor moves every frame (a
// turning tower), as the holders' world values are then never computed. A renderer
// reads its own until it moves, and through the chain until it stands still a frame.
// A world pose is kept as one, so it stays right whatever the frame does.
void MeshRenderer::PushWorldPose(RenderWorld& world, uint64_t now, const PoseFrame& frame) {
    const engine::Transform& self = *transform();
    const engine::Transform& source = readOwnPose_ ? self : poseChain_.Source(self);
    // Through the chain, another source (a holder above took or lost a pose) says
    // nothing about the holders in between, so it counts as a change.
    const bool still = posePushed_ && !pushedWithinFrame_ && source.worldStamp() <= poseKnownAt_ &&
                       (readOwnPose_ || &source == poseSource_);
    // Still and read from its own world: what was known stays true, and nothing is written.
    if (still && readOwnPose_) return;
    poseKnownAt_ = now;
    poseSource_ = &source;
    readOwnPose_ = still;
    if (still) return;
    posePushed_ = true;
    pushedWithinFrame_ = false;
    pushedEpoch_ = frame.epoch;
    world.SetWorldMatrix(id_, source.localToWorldMatrix());
}

}  // namespace render
