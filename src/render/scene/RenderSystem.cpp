/*
 * Keeps the lists of what is drawn and turns them into one frame per OnRender. Renderer poses are
 * brought up to date first, in a reference frame settled by SyncFrame and then used by the pose
 * groups; the camera snapshot and the particles follow, and the back end draws the result.
 * Components reach the system through Current() to register themselves. Change counts and stamps
 * carried from one sync to the next let unchanged poses be skipped.
 */
#include "render/scene/RenderSystem.h"

#include <algorithm>
#include <cassert>

#include "engine/ReferenceFrame.h"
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
    // Keeps the order of the rest, which decides the next camera, and does nothing when the item
    // is not listed.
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
    // With asserts compiled out, a newer system may have replaced this one as current; it must
    // stay reachable when the older goes.
    if (current == this) current = nullptr;
}

RenderSystem* RenderSystem::Current() { return current; }

int RenderSystem::viewportWidth() const { return window_ ? window_->drawableWidth() : viewportWidth_; }
int RenderSystem::viewportHeight() const { return window_ ? window_->drawableHeight() : viewportHeight_; }

void RenderSystem::Register(MeshRenderer& renderer) {
    if (poseGroups_.Contains(renderer)) return;
    poseGroups_.Add(renderer);
    membershipChanged_ = true;
}

void RenderSystem::Unregister(MeshRenderer& renderer) { poseGroups_.Remove(renderer); }

void RenderSystem::Register(CameraComponent& camera) {
    cameras_.push_back(&camera);
    if (!camera_) camera_ = &camera;
}

void RenderSystem::Unregister(CameraComponent& camera) {
    Remove(cameras_, &camera);
    // The longest registered camera left takes over: with A, B and C listed and A in use, dropping
    // A selects B, while dropping B keeps A.
    if (camera_ == &camera) camera_ = cameras_.empty() ? nullptr : cameras_.front();
}

void RenderSystem::Register(ParticleEmitter& emitter) { emitters_.push_back(&emitter); }
void RenderSystem::Unregister(ParticleEmitter& emitter) { Remove(emitters_, &emitter); }

void RenderSystem::SyncRenderers() {
    // Nothing moved anywhere since the last frame: no renderer needs its pose again.
    const uint64_t changes = engine::Transform::GlobalChangeCount();
    const uint64_t version = engine::ReferenceFrame::version();
    if (changes == lastChangeCount_ && !membershipChanged_ && version == frameVersion_) return;
    const uint64_t previousSync = lastChangeCount_;
    lastChangeCount_ = changes;
    membershipChanged_ = false;
    SyncFrame(version);
    // Runs after SyncFrame, since poses are pushed relative to the frame settled there; the
    // previous count tells the groups which stamps are new.
    poseGroups_.Push(changes, previousSync, poseFrame_);
}

// A frame scaled in the world would scale whatever is kept in it: only a rigid one is
// used, the world otherwise.
void RenderSystem::SyncFrame(uint64_t version) {
    poseFrame_.moved = false;
    const bool announced = version != frameVersion_;
    if (announced) {
        frameVersion_ = version;
        frameCandidate_ = engine::ReferenceFrame::current();
    }
    if (!frameCandidate_) {
        if (!announced) return;
    } else {
        const uint64_t stamp = frameCandidate_->worldStamp();
        // The same candidate with the same world stamp has the same matrices and rigidity, so the
        // world keeps the frame it was given.
        if (!announced && stamp == frameStamp_) return;
        frameStamp_ = stamp;
    }
    const engine::Transform* frame = frameCandidate_ && engine::ReferenceFrame::IsRigid(*frameCandidate_) ? frameCandidate_ : nullptr;
    // A new announcement starts a new epoch even for the same transform, as does a candidate
    // gaining or losing rigidity; mere movement keeps the epoch, so poses pushed within the frame
    // stay valid.
    if (announced || frame != poseFrame_.transform) ++poseFrame_.epoch;
    poseFrame_.transform = frame;
    const engine::Matrix4x4 frameToWorld = frame ? frame->localToWorldMatrix() : engine::Matrix4x4::identity();
    poseFrame_.worldToFrame = frame ? frame->worldToLocalMatrix() : engine::Matrix4x4::identity();
    poseFrame_.moved = frame != nullptr;
    world_.SetFrame(frameToWorld, poseFrame_.worldToFrame);
}

const PoseFrame& RenderSystem::poseFrame() const {
    // Stands in between an announcement and the next sync: the world, under an epoch the counter,
    // growing from 0, does not reach in practice.
    static const PoseFrame unsettled{nullptr, {}, UINT64_MAX, false, nullptr};
    return engine::ReferenceFrame::version() == frameVersion_ ? poseFrame_ : unsettled;
}

void RenderSystem::SyncCamera() {
    // Without a camera the last snapshot stays in use.
    if (camera_) fallbackCamera_ = camera_->Snapshot();
}

void RenderSystem::OnRender() {
    SyncRenderers();
    SyncCamera();
    // The frame is kept from one to the next so its particle list keeps its room.
    Frame& frame = frame_;
    frame.world = &world_;
    frame.camera = &fallbackCamera_;
    frame.background = background_;
    frame.overlay = overlay_;
    frame.particles.clear();
    float dt = engine::Time::deltaTime();
    for (ParticleEmitter* emitter : emitters_) {
        emitter->Step(dt);
        frame.particles.push_back(emitter->particles());
    }
    renderer_->Render(frame, viewportWidth(), viewportHeight());
    if (window_) window_->SwapBuffers();
}

}  // namespace render
