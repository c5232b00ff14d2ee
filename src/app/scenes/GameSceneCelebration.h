#pragma once

#include "engine/Component.h"

namespace render {
class ParticleEmitter;
}

namespace app {

// The win celebration: while its object is active it fires a burst of confetti from
// the emitter beside it every interval.
class GameSceneCelebration final : public engine::Component {
public:
    float interval = 0.45f;

protected:
    void OnEnable() override;
    void Update() override;

private:
    float untilNextBurst_ = 0.0f;
};

}  // namespace app
