#pragma once

#include <memory>
#include <vector>

#include "engine/EngineSystem.h"
#include "render/DrawList2D.h"
#include "render/GradientBackground.h"
#include "render/RenderWorld.h"
#include "render/Renderer.h"
#include "render/scene/PoseFrame.h"
#include "render/scene/PoseGroups.h"

namespace render {

class Window;
class MeshRenderer;
class CameraComponent;
class ParticleEmitter;

// Connects scene components to the drawing back end: every frame it copies the
// poses of renderers that moved into the render world, culls and draws (the null
// back end culls too, so visibility means the same headless), then presents.
// Poses are kept in the announced reference frame while it is rigid: what lies under
// it is pushed only when it moves within it, whatever the frame itself does, and only
// the frame's children below which something changed are looked at.
class RenderSystem final : public engine::EngineSystem {
public:
    // window may be null (headless); the viewport is then viewportWidth x viewportHeight.
    RenderSystem(std::unique_ptr<Renderer> renderer, Window* window, int viewportWidth, int viewportHeight);
    ~RenderSystem() override;

    static RenderSystem* Current();

    void OnRender() override;

    RenderWorld& world() { return world_; }
    Renderer& renderer() { return *renderer_; }
    int viewportWidth() const;
    int viewportHeight() const;

    // The screen-space layer drawn over the scene (the UI); not owned.
    void SetOverlay(const DrawList2D* overlay) { overlay_ = overlay; }
    void SetBackground(const GradientBackground* background) { background_ = background; }
    const GradientBackground* background() const { return background_; }

    // The frame poses are pushed in. From a change of the reference frame to the next
    // sync it is a placeholder no pushed pose counts as given in, so that sync pushes
    // every pose again.
    const PoseFrame& poseFrame() const;

    // The camera the frame is drawn with; the first one enabled wins until it goes.
    CameraComponent* mainCamera() const { return camera_; }

    // Component registration.
    void Register(MeshRenderer& renderer);
    void Unregister(MeshRenderer& renderer);
    void Register(CameraComponent& camera);
    void Unregister(CameraComponent& camera);
    void Register(ParticleEmitter& emitter);
    void Unregister(ParticleEmitter& emitter);

private:
    void SyncRenderers();
    void SyncFrame(uint64_t version);
    void SyncCamera();

    std::unique_ptr<Renderer> renderer_;
    Window* window_;
    int viewportWidth_;
    int viewportHeight_;
    RenderWorld world_;
    Camera fallbackCamera_;
    CameraComponent* camera_ = nullptr;
    std::vector<CameraComponent*> cameras_;
    PoseGroups poseGroups_{world_};
    std::vector<ParticleEmitter*> emitters_;
    const DrawList2D* overlay_ = nullptr;
    const GradientBackground* background_ = nullptr;
    uint64_t lastChangeCount_ = 0;
    bool membershipChanged_ = true;
    PoseFrame poseFrame_;
    Frame frame_;
    // The announced reference frame, rigid or not, as of frameVersion_, and its world
    // stamp when last looked at.
    const engine::Transform* frameCandidate_ = nullptr;
    uint64_t frameVersion_ = 0;
    uint64_t frameStamp_ = 0;
};

}  // namespace render
