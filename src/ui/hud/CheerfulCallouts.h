#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Random.h"

namespace render {
class ParticleEmitter;
}
namespace uikit {
class Label;
class UIGroup;
}  // namespace uikit

// A short cheering word that pops over the tower after a good drop. A call while one
// is on screen is dropped rather than queued, so cheers never pile up.
class CheerfulCallouts : public engine::Component {
public:
    static constexpr float SCALE_IN_TIME = 0.4f;
    static constexpr float SHAKE_TIME = 0.3f;
    static constexpr float PULSE_TIME = 0.15f;
    static constexpr float SCALE_OUT_TIME = 0.3f;
    static constexpr int PARTICLES = 4;

    std::vector<std::string> texts;
    engine::Handle<uikit::Label> textField;
    engine::Handle<uikit::UIGroup> canvasGroup;
    engine::Handle<render::ParticleEmitter> particleSystem;
    float strength = 7.0f;
    int vibrato = 15;
    float randomness = 10.0f;

    CheerfulCallouts();

    void Show();

protected:
    void Awake() override;

private:
    void OnScaledIn();
    void OnShaken();
    void ResetHidden();

    engine::Random random_;
};
