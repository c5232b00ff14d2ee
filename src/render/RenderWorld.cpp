#include "render/RenderWorld.h"

#include <algorithm>
#include <cassert>

#include "render/ColumnMath.h"
#include "render/FreeSlots.h"

namespace render {

namespace {

PipelineKey KeyOf(const Material& material) {
    return {material.lit(), material.transparent(), material.texture() ? material.texture()->id() : 0,
            material.renderQueue()};
}

}  // namespace

uint64_t RenderWorld::NextSerial() {
    static uint64_t made = 0;
    return ++made;
}

RendererId RenderWorld::CreateRenderer(MeshPtr mesh, MaterialPtr material) {
    assert(mesh && "a renderer needs a mesh");
    assert(material && "a renderer needs a material");
    const uint32_t index = TakeFreeSlot(freeSlots_, slots_);
    // Reset field by field: a reused slot keeps its generation, its queue mark and
    // its follower list's storage.
    Slot& slot = slots_[index];
    slot.matrix = engine::Matrix4x4::identity();
    slot.frameBounds = {};
    slot.batch = UINT32_MAX;
    slot.indexInBatch = 0;
    slot.layer = 0;
    slot.enabled = true;
    slot.visible = false;
    slot.boundsDirty = true;
    slot.following = false;
    slot.offsetIsIdentity = true;
    slot.inWorld = false;
    slot.leader = UINT32_MAX;
    slot.group = UINT32_MAX;
    slot.followers.clear();
    slot.alive = true;
    slot.mesh = std::move(mesh);
    slot.material = std::move(material);
    AddLeader(index);
    Join(index);
    MarkDirty(index);
    ++liveCount_;
    return {index, slot.generation};
}

void RenderWorld::Destroy(RendererId id) {
    Slot* slot = Find(id);
    if (!slot) return;
    Unlink(id.index);
    if (Listed(*slot)) RemoveLeader(id.index);
    if (slot->group != UINT32_MAX) --groups_[slot->group].named;
    slot->group = UINT32_MAX;
    // Followers keep following a leader that is gone: they hide until given another.
    for (uint32_t index : slot->followers) {
        slots_[index].leader = UINT32_MAX;
        SetVisible(slots_[index], false, false);
    }
    slot->followers.clear();
    Leave(id.index);
    slot->alive = false;
    slot->visible = false;
    slot->mesh.reset();
    slot->material.reset();
    ++slot->generation;
    freeSlots_.push_back(id.index);
    --liveCount_;
}

bool RenderWorld::IsAlive(RendererId id) const { return Find(id) != nullptr; }

RenderWorld::Slot* RenderWorld::Find(RendererId id) {
    if (id.index >= slots_.size()) return nullptr;
    Slot& slot = slots_[id.index];
    return slot.alive && slot.generation == id.generation ? &slot : nullptr;
}

const RenderWorld::Slot* RenderWorld::Find(RendererId id) const {
    return const_cast<RenderWorld*>(this)->Find(id);
}

void RenderWorld::MarkDirty(uint32_t index) {
    Slot& slot = slots_[index];
    slot.boundsDirty = true;
    if (!slot.following && slot.group != UINT32_MAX) Unsettle(slot.group);
    if (!slot.queued) {
        slot.queued = true;
        dirty_.push_back(index);
    }
}

void RenderWorld::SetFrame(const engine::Matrix4x4& frameToWorld, const engine::Matrix4x4& worldToFrame) {
    SetFrame(frameToWorld);
    if (worldToFrameKnown_) return;
    worldToFrame_ = worldToFrame;
    worldToFrameKnown_ = true;
}

void RenderWorld::SetFrame(const engine::Matrix4x4& frameToWorld) {
    if (frameToWorld.m == frameToWorld_.m) return;
    frameToWorld_ = frameToWorld;
    worldToFrameKnown_ = false;
    frameIsWorld_ = frameToWorld.IsIdentity();
    frameMoved_ = true;
}

void RenderWorld::SetMatrix(RendererId id, const engine::Matrix4x4& localToFrame) {
    Slot* slot = Find(id);
    if (!slot) return;
    slot->matrix = localToFrame;
    slot->inWorld = false;
    ++matrixWrites_;
    MarkDirty(id.index);
}

void RenderWorld::SetWorldMatrix(RendererId id, const engine::Matrix4x4& localToWorld) {
    Slot* slot = Find(id);
    if (!slot) return;
    slot->matrix = localToWorld;
    slot->inWorld = true;
    ++matrixWrites_;
    MarkDirty(id.index);
}

void RenderWorld::SetMaterial(RendererId id, MaterialPtr material) {
    assert(material && "a renderer needs a material");
    Slot* slot = Find(id);
    if (!slot || slot->material == material) return;
    Leave(id.index);
    slot->material = std::move(material);
    Join(id.index);
}

void RenderWorld::SetMesh(RendererId id, MeshPtr mesh) {
    assert(mesh && "a renderer needs a mesh");
    Slot* slot = Find(id);
    if (!slot || slot->mesh == mesh) return;
    Leave(id.index);
    slot->mesh = std::move(mesh);
    Join(id.index);
    MarkDirty(id.index);
}

// A disabled renderer leaves the leader lists, so a moving frame never tests it, and is
// hidden at once with its followers, as a destroyed one would be.
void RenderWorld::SetEnabled(RendererId id, bool enabled) {
    Slot* slot = Find(id);
    if (!slot || slot->enabled == enabled) return;
    if (Listed(*slot)) RemoveLeader(id.index);
    slot->enabled = enabled;
    if (Listed(*slot)) AddLeader(id.index);
    if (!enabled) {
        SetVisible(*slot, false, false);
        for (uint32_t index : slot->followers) SetVisible(slots_[index], false, false);
    }
    MarkDirty(id.index);
}

void RenderWorld::SetLayer(RendererId id, int layer) {
    Slot* slot = Find(id);
    if (!slot || slot->layer == layer) return;
    slot->layer = layer;
    MarkDirty(id.index);
}

void RenderWorld::Follow(RendererId follower, RendererId leader, const engine::Matrix4x4& offset) {
    Slot* slot = Find(follower);
    if (!slot) return;
    // A leader waking in its old slot links its followers again: they already follow it.
    if (slot->following && Find(leader) && slot->leader == leader.index && SameOffset(*slot, offset)) return;
    Unlink(follower.index);
    if (Listed(*slot)) RemoveLeader(follower.index);
    slot->following = true;
    slot->offsetIsIdentity = offset.IsIdentity();
    if (!slot->offsetIsIdentity) slot->offset = offset;
    if (Slot* leading = Find(leader)) {
        assert(!leading->following && leader.index != follower.index &&
               "a leader must draw at its own pose; chains of followers are not supported");
        slot->leader = leader.index;
        leading->followers.push_back(follower.index);
    }
    MarkDirty(follower.index);
}

void RenderWorld::StopFollowing(RendererId follower) {
    Slot* slot = Find(follower);
    if (!slot || !slot->following) return;
    Unlink(follower.index);
    slot->following = false;
    if (Listed(*slot)) AddLeader(follower.index);
    MarkDirty(follower.index);
}

void RenderWorld::Unlink(uint32_t follower) {
    Slot& slot = slots_[follower];
    if (slot.leader == UINT32_MAX) return;
    std::erase(slots_[slot.leader].followers, follower);
    slot.leader = UINT32_MAX;
}

bool RenderWorld::SameOffset(const Slot& slot, const engine::Matrix4x4& offset) {
    return slot.offsetIsIdentity ? offset.IsIdentity() : offset.m == slot.offset.m;
}

bool RenderWorld::Listed(const Slot& slot) { return !slot.following && slot.enabled; }

std::vector<uint32_t>& RenderWorld::LeaderList(const Slot& slot) {
    return slot.group == UINT32_MAX ? leaders_ : groups_[slot.group].leaders;
}

void RenderWorld::AddLeader(uint32_t index) {
    Slot& slot = slots_[index];
    std::vector<uint32_t>& list = LeaderList(slot);
    slot.indexInLeaders = static_cast<uint32_t>(list.size());
    list.push_back(index);
    if (slot.group != UINT32_MAX) Unsettle(slot.group);
}

void RenderWorld::RemoveLeader(uint32_t index) {
    Slot& slot = slots_[index];
    std::vector<uint32_t>& list = LeaderList(slot);
    const uint32_t place = slot.indexInLeaders;
    assert(place < list.size() && list[place] == index && "only a listed leader can leave the list");
    list[place] = list.back();
    slots_[list[place]].indexInLeaders = place;
    list.pop_back();
    slot.indexInLeaders = UINT32_MAX;
    if (slot.group != UINT32_MAX) Unsettle(slot.group);
}

engine::Matrix4x4 RenderWorld::MatrixOf(const Slot& slot) const {
    if (!slot.following || slot.leader == UINT32_MAX) return slot.matrix;
    const engine::Matrix4x4& leader = slots_[slot.leader].matrix;
    return slot.offsetIsIdentity ? leader : column_math::Product(leader, slot.offset);
}

bool RenderWorld::DrawnInWorld(const Slot& slot) const {
    if (!slot.following) return slot.inWorld;
    return slot.leader != UINT32_MAX && slots_[slot.leader].inWorld;
}

engine::Matrix4x4 RenderWorld::WorldMatrixOf(const Slot& slot) const {
    if (frameIsWorld_ || DrawnInWorld(slot)) return MatrixOf(slot);
    return column_math::Product(frameToWorld_, MatrixOf(slot));
}

bool RenderWorld::IsVisible(RendererId id) const {
    const Slot* slot = Find(id);
    return slot && slot->visible;
}

Bounds RenderWorld::WorldBounds(RendererId id) const {
    const Slot* slot = Find(id);
    if (!slot) return {};
    if (slot->following || !frameIsWorld_ || slot->inWorld)
        return slot->mesh->bounds().Transformed(WorldMatrixOf(*slot));
    return slot->boundsDirty ? slot->mesh->bounds().Transformed(slot->matrix) : slot->frameBounds;
}

const MaterialPtr* RenderWorld::GetMaterial(RendererId id) const {
    const Slot* slot = Find(id);
    return slot ? &slot->material : nullptr;
}

void RenderWorld::Join(uint32_t index) {
    Slot& slot = slots_[index];
    BatchKey key{slot.mesh->id(), KeyOf(*slot.material)};
    auto [it, added] = batchIndex_.try_emplace(key, static_cast<uint32_t>(batches_.size()));
    if (added) {
        RenderBatch batch;
        batch.mesh = slot.mesh;
        batch.pipeline = std::get<1>(key);
        batch.texture = slot.material->texture();
        batches_.push_back(std::move(batch));
        drawOrderDirty_ = true;
    }
    RenderBatch& batch = batches_[it->second];
    slot.batch = it->second;
    slot.indexInBatch = static_cast<uint32_t>(batch.members.size());
    batch.members.push_back(index);
    if (slot.visible) CountVisible(batch, +1);
    const Material* material = slot.material.get();
    auto use = std::find_if(batch.materials.begin(), batch.materials.end(),
                            [&](const RenderBatch::MaterialUse& u) { return u.material == material; });
    if (use == batch.materials.end()) batch.materials.push_back({material, 1, material->version()});
    else ++use->count;
    batch.dirty = true;
}

void RenderWorld::Leave(uint32_t index) {
    Slot& slot = slots_[index];
    RenderBatch& batch = batches_[slot.batch];
    uint32_t moved = batch.members.back();
    batch.members[slot.indexInBatch] = moved;
    slots_[moved].indexInBatch = slot.indexInBatch;
    batch.members.pop_back();
    if (slot.visible) CountVisible(batch, -1);
    const Material* material = slot.material.get();
    auto use = std::find_if(batch.materials.begin(), batch.materials.end(),
                            [&](const RenderBatch::MaterialUse& u) { return u.material == material; });
    assert(use != batch.materials.end() && "a batch member's material must be counted in its batch");
    if (--use->count == 0) batch.materials.erase(use);
    batch.dirty = true;
    slot.batch = UINT32_MAX;
}

// Bounds are kept in the frame; a world matrix is carried into it again whenever the
// frame has moved since the last Prepare, with the very product pushing it in the frame
// would have taken, so culling decides alike.
void RenderWorld::RefreshBounds(Slot& slot) {
    if (slot.inWorld && frameMoved_) slot.boundsDirty = true;
    if (!slot.boundsDirty) return;
    if (slot.inWorld && !frameIsWorld_)
        slot.frameBounds = slot.mesh->bounds().Transformed(column_math::Product(worldToFrame_, slot.matrix));
    else
        slot.frameBounds = slot.mesh->bounds().Transformed(slot.matrix);
    slot.boundsDirty = false;
}

bool RenderWorld::Cull(Slot& slot, const Camera& camera, const CullVolume& volume) {
    RefreshBounds(slot);
    return slot.enabled && camera.SeesLayer(slot.layer) && volume.Touches(slot.frameBounds);
}

bool RenderWorld::FollowerVisible(const Slot& follower, const Camera& camera) const {
    return follower.leader != UINT32_MAX && slots_[follower.leader].visible && follower.enabled &&
           camera.SeesLayer(follower.layer);
}

// A visible renderer that moved needs its new matrix in the batch, but only when the
// batch is drawn; one that stays hidden leaves its batch as it was.
void RenderWorld::SetVisible(Slot& slot, bool visible, bool moved) {
    RenderBatch& batch = batches_[slot.batch];
    if (visible != slot.visible) {
        batch.dirty = true;
        CountVisible(batch, visible ? +1 : -1);
        slot.visible = visible;
    } else if (visible && moved && purpose_ == PrepareFor::Drawing) {
        batch.dirty = true;
    }
}

// Kept as they change, so a frame that only counts never walks the batches.
void RenderWorld::CountVisible(RenderBatch& batch, int change) {
    if (change > 0 && batch.visibleCount++ == 0) ++nonEmptyBatches_;
    if (change < 0 && --batch.visibleCount == 0) --nonEmptyBatches_;
    visibleRenderers_ += change;
}

void RenderWorld::UpdateFollowers(const Slot& leader, const Camera& camera, bool moved) {
    for (uint32_t index : leader.followers) {
        Slot& follower = slots_[index];
        SetVisible(follower, FollowerVisible(follower, camera), moved);
    }
}

void RenderWorld::RefreshMaterialVersions(RenderBatch& batch) {
    for (auto& use : batch.materials) {
        if (use.version != use.material->version()) {
            use.version = use.material->version();
            batch.dirty = true;
        }
    }
}

void RenderWorld::Rebuild(RenderBatch& batch, const engine::Vector3& viewDirection) {
    batch.instances.clear();
    for (uint32_t member : batch.members) {
        const Slot& slot = slots_[member];
        if (slot.visible) batch.instances.push_back({WorldMatrixOf(slot), slot.material->color()});
    }
    assert(batch.instances.size() == batch.visibleCount && "a batch's visible count must match its members");
    if (batch.pipeline.transparent) {
        // Blending needs the farthest first.
        auto depth = [&](const InstanceData& d) {
            return viewDirection.x * d.matrix.at(0, 3) + viewDirection.y * d.matrix.at(1, 3) +
                   viewDirection.z * d.matrix.at(2, 3);
        };
        std::stable_sort(batch.instances.begin(), batch.instances.end(),
                         [&](const InstanceData& a, const InstanceData& b) { return depth(a) > depth(b); });
    }
    batch.dirty = false;
    ++stats_.batchesRebuilt;
}

// Followers go after every leader, whose visibility they take. No group's verdict
// holds for another view.
void RenderWorld::CullAll(const Camera& camera, const CullVolume& volume) {
    for (Group& group : groups_) group.settled = Overlap::Crossing;
    UnparkAll();
    for (Slot& slot : slots_) {
        if (!slot.alive || slot.following) continue;
        bool visible = Cull(slot, camera, volume);
        ++stats_.renderersCulled;
        SetVisible(slot, visible, slot.queued);
    }
    for (Slot& slot : slots_) {
        if (!slot.alive || !slot.following) continue;
        const bool moved = slot.queued || (slot.leader != UINT32_MAX && slots_[slot.leader].queued);
        SetVisible(slot, FollowerVisible(slot, camera), moved);
    }
}

// The frame moved under a still camera: every leader meets the volume somewhere else in
// the frame, but a follower takes nothing new unless its leader's visibility or its own
// state changed.
void RenderWorld::CullLeaders(const Camera& camera, const CullVolume& volume) {
    for (uint32_t index : leaders_) {
        Slot& slot = slots_[index];
        TakeVisibility(slot, Cull(slot, camera, volume), camera);
    }
    const double bound = DriftBound();
    // The parkings are read from their own array, so the groups still parked cost a
    // compare each and none of their bookkeeping is brought in.
    for (uint32_t index = 0; index < standsUntil_.size(); ++index) {
        if (bound < standsUntil_[index]) continue;
        if (!groups_[index].leaders.empty()) CullGroup(index, camera, volume, bound);
    }
    for (uint32_t index : dirty_) {
        Slot& slot = slots_[index];
        if (slot.alive && slot.following) SetVisible(slot, FollowerVisible(slot, camera), true);
    }
}

void RenderWorld::CullChanged(const Camera& camera, const CullVolume& volume) {
    for (uint32_t index : dirty_) {
        Slot& slot = slots_[index];
        if (!slot.alive || slot.following) continue;
        const bool wasVisible = slot.visible;
        bool visible = Cull(slot, camera, volume);
        ++stats_.renderersCulled;
        SetVisible(slot, visible, true);
        // Counting needs the followers only when what they take from the leader changed.
        if (purpose_ == PrepareFor::Drawing || visible != wasVisible) UpdateFollowers(slot, camera, true);
    }
    for (uint32_t index : dirty_) {
        Slot& slot = slots_[index];
        if (slot.alive && slot.following) SetVisible(slot, FollowerVisible(slot, camera), true);
    }
}

void RenderWorld::Prepare(const Camera& camera, PrepareFor purpose) {
    stats_ = {};
    // Batches left unbuilt while counting would be drawn stale.
    if (purpose != purpose_) {
        for (RenderBatch& batch : batches_) batch.dirty = true;
        purpose_ = purpose;
    }
    bool cameraChanged = !hasCamera_ || !(camera == lastCamera_);
    if (!worldToFrameKnown_) {
        worldToFrame_ = frameToWorld_.Inverse();
        worldToFrameKnown_ = true;
    }
    if (!cameraView_ || !cameraView_->MadeFrom(camera)) cameraView_.emplace(camera);
    CullVolume volume(*cameraView_, frameToWorld_, worldToFrame_);
    NoteMotion(volume);
    // Culling sees only where the frame lies in the camera's own space, so a camera
    // that moved is the frame moving the other way, and a zoom moves the volume's faces
    // in that space (NoteMotion counts both). Only other layers make every verdict void.
    if (!hasCamera_ || camera.cullingMask != lastCamera_.cullingMask) CullAll(camera, volume);
    else if (frameMoved_ || cameraChanged) CullLeaders(camera, volume);
    else CullChanged(camera, volume);
    for (uint32_t index : dirty_) slots_[index].queued = false;
    dirty_.clear();
    hasCamera_ = true;
    lastCamera_ = camera;

    const uint64_t colourChanges = Material::ColourChanges();
    const bool coloursChanged = colourChanges != colourChangesSeen_;
    colourChangesSeen_ = colourChanges;
    // Counting builds nothing, and what it reports is kept up to date as visibility
    // changes: it walks the batches only to note new colours.
    if (purpose_ == PrepareFor::Drawing || coloursChanged) {
        for (RenderBatch& batch : batches_) {
            if (coloursChanged) RefreshMaterialVersions(batch);
            if (purpose_ != PrepareFor::Drawing) continue;
            // Depth order of transparent instances depends on the view.
            if (cameraChanged && batch.pipeline.transparent) batch.dirty = true;
            // Every drawn instance's world matrix moved with the frame.
            if (frameMoved_ && batch.visibleCount > 0) batch.dirty = true;
            if (batch.dirty) Rebuild(batch, camera.forward());
        }
    }
    stats_.visibleRenderers = visibleRenderers_;
    stats_.nonEmptyBatches = nonEmptyBatches_;
    frameMoved_ = false;
    if (drawOrderDirty_) SortDrawOrder();
}

void RenderWorld::SortDrawOrder() {
    drawOrder_.clear();
    for (RenderBatch& batch : batches_) drawOrder_.push_back(&batch);
    // Opaque before transparent within a queue, and meshes kept together.
    std::stable_sort(drawOrder_.begin(), drawOrder_.end(), [](const RenderBatch* a, const RenderBatch* b) {
        return std::tie(a->pipeline.renderQueue, a->pipeline.transparent, a->pipeline.lit) <
               std::tie(b->pipeline.renderQueue, b->pipeline.transparent, b->pipeline.lit);
    });
    drawOrderDirty_ = false;
}

}  // namespace render
