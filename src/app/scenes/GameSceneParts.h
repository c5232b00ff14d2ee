#pragma once

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "tween/Curve.h"

namespace render {
class ParticleEmitter;
}

namespace app {

// The scene objects the GameplayManager is wired to, other than modes and tower.
struct ScenePieces {
    engine::Transform* camera = nullptr;
    engine::Transform* container = nullptr;
    engine::Transform* containerNext = nullptr;
    engine::GameObject* borderTop = nullptr;
    engine::GameObject* borderBottom = nullptr;
    engine::GameObject* borderNext = nullptr;
    engine::GameObject* dropHint = nullptr;
    engine::GameObject* winVFX = nullptr;
    render::ParticleEmitter* brickParticles = nullptr;
    render::ParticleEmitter* figureParticles = nullptr;
};

// Height of the point the camera looks at, so that the view's lower edge at the
// tower's axis is the out-of-view height for that orthographic size.
float ViewCenterY(float cameraSize);

ScenePieces BuildScenePieces(float cameraSize);

// Slow start, quick middle, soft landing: the game-over spin.
tween::Curve GameOverSpinCurve();

}  // namespace app
