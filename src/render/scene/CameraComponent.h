#pragma once

#include "engine/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "render/Camera.h"

namespace render {

// An orthographic camera at its object's pose. The render system draws with the
// first enabled one.
class CameraComponent final : public engine::Component {
public:
    float orthographicSize = 5.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    engine::Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    uint32_t cullingMask = 0xFFFFFFFFu;

    // The camera as of now (pose from the transform, aspect from the viewport).
    Camera Snapshot() const;
    engine::Vector3 ScreenToWorldPoint(const engine::Vector2& pixel) const;
    engine::Vector3 WorldToScreenPoint(const engine::Vector3& world) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace render
