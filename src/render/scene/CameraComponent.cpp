/*
 * Turns the component's settings and its object's pose into a plain Camera value, and keeps the
 * component registered with the render system while enabled. Point conversions take a new snapshot
 * on each call, so they follow the current transform and viewport.
 */
#include "render/scene/CameraComponent.h"

#include "engine/Transform.h"
#include "render/scene/RenderSystem.h"

namespace render {

Camera CameraComponent::Snapshot() const {
    Camera camera;
    camera.position = transform()->position();
    camera.rotation = transform()->rotation();
    camera.orthographicSize = orthographicSize;
    camera.nearClip = nearClip;
    camera.farClip = farClip;
    camera.backgroundColor = backgroundColor;
    camera.cullingMask = cullingMask;
    // Without a system, or with a viewport of no height, the aspect keeps Camera's default, which
    // also avoids dividing by zero. A 1600 by 800 viewport gives 2.0.
    if (auto* system = RenderSystem::Current(); system && system->viewportHeight() > 0) {
        camera.aspect = static_cast<float>(system->viewportWidth()) / static_cast<float>(system->viewportHeight());
    }
    return camera;
}

static engine::Vector2 Viewport() {
    auto* system = RenderSystem::Current();
    if (!system) return {1, 1};
    return {static_cast<float>(system->viewportWidth()), static_cast<float>(system->viewportHeight())};
}

engine::Vector3 CameraComponent::ScreenToWorldPoint(const engine::Vector2& pixel) const {
    return Snapshot().ScreenToWorldPoint(pixel, Viewport());
}

engine::Vector3 CameraComponent::WorldToScreenPoint(const engine::Vector3& world) const {
    return Snapshot().WorldToScreenPoint(world, Viewport());
}

void CameraComponent::OnEnable() {
    if (auto* system = RenderSystem::Current()) system->Register(*this);
}

// With no current system there is nothing to unregister from.
void CameraComponent::OnDisable() {
    if (auto* system = RenderSystem::Current()) system->Unregister(*this);
}

}  // namespace render
