/*
 * Counts frame time down and, at zero or below, restarts the count and emits from the emitter on
 * the same object.
 */
#include "app/scenes/GameSceneCelebration.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "render/scene/ParticleEmitter.h"

namespace app {

// A zero count makes the first update after enabling fire at once.
void GameSceneCelebration::OnEnable() { untilNextBurst_ = 0.0f; }

void GameSceneCelebration::Update() {
    untilNextBurst_ -= engine::Time::deltaTime();
    if (untilNextBurst_ > 0.0f) return;
    untilNextBurst_ = interval;
    if (auto* emitter = gameObject()->GetComponent<render::ParticleEmitter>()) emitter->Emit();
}

}  // namespace app
