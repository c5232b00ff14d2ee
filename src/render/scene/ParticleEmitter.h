#pragma once

#include <memory>

#include "engine/Component.h"
#include "render/ParticleSystem.h"

namespace render {

// Bursts of world-space particles from its object's position; particles live on
// after the burst even if the object moves.
class ParticleEmitter final : public engine::Component {
public:
    ParticleBurstDef burst;

    // Emits burst.count particles (or count when given) at the object's position.
    void Emit(int count = -1);
    void Clear();
    bool isPlaying() const { return system_ && system_->aliveCount() > 0; }
    const ParticleSystem* particles() const { return system_.get(); }
    void Step(float dt);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::unique_ptr<ParticleSystem> system_;
};

}  // namespace render
