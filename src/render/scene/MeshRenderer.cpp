#include "render/scene/MeshRenderer.h"

#include "engine/Transform.h"
#include "render/scene/RenderSystem.h"

namespace render {

void MeshRenderer::SetMesh(MeshPtr mesh) {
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

void MeshRenderer::OnEnable() {
    registered_ = true;
    Attach();
}

void MeshRenderer::OnDisable() {
    registered_ = false;
    Detach();
}

void MeshRenderer::OnDestroy() {
    registered_ = false;
    Detach();
}

void MeshRenderer::Attach() {
    auto* system = RenderSystem::Current();
    if (!system || id_.valid() || !mesh_ || !material_) return;
    id_ = system->world().CreateRenderer(mesh_, material_);
    system->world().SetLayer(id_, layer_);
    posePushed_ = false;
    PushPose(system->world());
    system->Register(*this);
}

void MeshRenderer::Detach() {
    auto* system = RenderSystem::Current();
    if (!system || !id_.valid()) return;
    system->Unregister(*this);
    system->world().Destroy(id_);
    id_ = {};
}

void MeshRenderer::PushPose(RenderWorld& world) {
    uint64_t stamp = transform()->worldStamp();
    if (posePushed_ && stamp == pushedStamp_) return;
    pushedStamp_ = stamp;
    posePushed_ = true;
    world.SetMatrix(id_, transform()->localToWorldMatrix());
}

}  // namespace render
