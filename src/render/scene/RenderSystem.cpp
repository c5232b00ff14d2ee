#include "render/scene/RenderSystem.h"

#include <algorithm>
#include <cassert>

#include "engine/Time.h"
#include "engine/Transform.h"
#include "render/Window.h"
#include "render/scene/CameraComponent.h"
#include "render/scene/MeshRenderer.h"
#include "render/scene/ParticleEmitter.h"

namespace render {

namespace {
RenderSystem* current = nullptr;

template <class T>
void Remove(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<Renderer> renderer, Window* window, int viewportWidth, int viewportHeight)
    : renderer_(std::move(renderer)), window_(window), viewportWidth_(viewportWidth), viewportHeight_(viewportHeight) {
    assert(renderer_ && "RenderSystem needs a back end (NullRenderer when headless)");
    assert(!current && "only one RenderSystem may exist at a time");
    current = this;
}

RenderSystem::~RenderSystem() {
    if (current == this) current = nullptr;
}

RenderSystem* RenderSystem::Current() { return current; }

int RenderSystem::viewportWidth() const { return window_ ? window_->drawableWidth() : viewportWidth_; }
int RenderSystem::viewportHeight() const { return window_ ? window_->drawableHeight() : viewportHeight_; }

// Thousands of renderers come and go with pooled brick visuals, so the pose list
// swaps out instead of searching.
void RenderSystem::Register(MeshRenderer& renderer) {
    if (renderer.systemIndex_ < renderers_.size() && renderers_[renderer.systemIndex_] == &renderer) return;
    renderer.systemIndex_ = renderers_.size();
    renderers_.push_back(&renderer);
    membershipChanged_ = true;
}

void RenderSystem::Unregister(MeshRenderer& renderer) {
    const size_t index = renderer.systemIndex_;
    if (index >= renderers_.size() || renderers_[index] != &renderer) return;
    renderers_[index] = renderers_.back();
    renderers_[index]->systemIndex_ = index;
    renderers_.pop_back();
    renderer.systemIndex_ = SIZE_MAX;
}

void RenderSystem::Register(CameraComponent& camera) {
    cameras_.push_back(&camera);
    if (!camera_) camera_ = &camera;
}

void RenderSystem::Unregister(CameraComponent& camera) {
    Remove(cameras_, &camera);
    if (camera_ == &camera) camera_ = cameras_.empty() ? nullptr : cameras_.front();
}

void RenderSystem::Register(ParticleEmitter& emitter) { emitters_.push_back(&emitter); }
void RenderSystem::Unregister(ParticleEmitter& emitter) { Remove(emitters_, &emitter); }

void RenderSystem::SyncRenderers() {
    // Nothing moved anywhere since the last frame: no renderer needs its pose again.
    uint64_t changes = engine::Transform::GlobalChangeCount();
    if (changes == lastChangeCount_ && !membershipChanged_) return;
    lastChangeCount_ = changes;
    membershipChanged_ = false;
    for (MeshRenderer* renderer : renderers_) renderer->PushPose(world_, changes);
}

void RenderSystem::SyncCamera() {
    if (camera_) fallbackCamera_ = camera_->Snapshot();
}

void RenderSystem::OnRender() {
    SyncRenderers();
    SyncCamera();
    Frame frame;
    frame.world = &world_;
    frame.camera = &fallbackCamera_;
    frame.background = background_;
    frame.overlay = overlay_;
    float dt = engine::Time::deltaTime();
    for (ParticleEmitter* emitter : emitters_) {
        emitter->Step(dt);
        frame.particles.push_back(emitter->particles());
    }
    renderer_->Render(frame, viewportWidth(), viewportHeight());
    if (window_) window_->SwapBuffers();
}

}  // namespace render
