#pragma once

#include "engine/Handle.h"
#include "engine/Random.h"
#include "render/scene/ParticleEmitter.h"
#include "tween/Tween.h"
#include "ui/presenters/PresenterBehaviour.h"

namespace Zentro::UIKit {

// A decorative burst: Show emits a random count in [amountMin, amountMax] after
// `delay` seconds and calls back at once (nothing waits on the particles); Hide
// deactivates the object and never calls back. Busy while the particles play.
class PresenterParticles final : public PresenterBehaviour {
public:
    int amountMin = 10;
    int amountMax = 20;
    float delay = 0.0f;
    // When unset, the emitter on the same object.
    engine::Handle<render::ParticleEmitter> m_ParticleSystem;

    bool inProgress() const override;
    void Show(PresenterCallback onShown) override;
    void Hide(PresenterCallback onHidden) override;
    void Break(bool complete) override;

protected:
    void OnDestroy() override;

private:
    render::ParticleEmitter* Emitter() const;
    void Burst();

    tween::Tween delayed_;
    // Only the look of a burst depends on it, so one fixed seed serves.
    engine::Random random_{0x5EED};
};

}  // namespace Zentro::UIKit
