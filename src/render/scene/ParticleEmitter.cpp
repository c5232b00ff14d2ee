/*
 * Wraps a particle system, created in Awake around a shared cube mesh, and lists itself with the
 * current render system while enabled so that rendering steps it. Until Awake has run, the calls
 * do nothing.
 */
#include "render/scene/ParticleEmitter.h"

#include "engine/Transform.h"
#include "render/MeshBuilder.h"
#include "render/scene/SharedMeshes.h"
#include "render/scene/RenderSystem.h"

namespace render {

void ParticleEmitter::Awake() {
    auto cube = SharedMeshes().Get("particle-cube", [] { return MeshBuilder::Box(); });
    system_ = std::make_unique<ParticleSystem>(cube);
}

void ParticleEmitter::Emit(int count) {
    if (!system_) return;
    // Copied so that a given count, 0 included, overrides burst.count for this call only.
    ParticleBurstDef def = burst;
    if (count >= 0) def.count = count;
    system_->Emit(def, transform()->position());
}

void ParticleEmitter::Clear() {
    if (system_) system_->Clear();
}

void ParticleEmitter::Step(float dt) {
    if (system_) system_->Update(dt);
}

void ParticleEmitter::OnEnable() {
    if (auto* system = RenderSystem::Current()) system->Register(*this);
}

void ParticleEmitter::OnDisable() {
    if (auto* system = RenderSystem::Current()) system->Unregister(*this);
}

}  // namespace render
