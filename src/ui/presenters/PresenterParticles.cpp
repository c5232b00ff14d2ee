/*
 * Emits a burst of particles on show, at once or after a delay kept in delayed_, which every later
 * call can cancel or cut short. The show callback never waits for the burst.
 */
#include "ui/presenters/PresenterParticles.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "tween/Tweens.h"

namespace Zentro::UIKit {

render::ParticleEmitter* PresenterParticles::Emitter() const {
    if (m_ParticleSystem) return m_ParticleSystem.get();
    return GetComponent<render::ParticleEmitter>();
}

bool PresenterParticles::inProgress() const {
    // A burst still waiting for its delay counts as busy, though no particle is out yet.
    if (delayed_.IsActive()) return true;
    const render::ParticleEmitter* emitter = Emitter();
    return emitter != nullptr && emitter->isPlaying();
}

void PresenterParticles::Burst() {
    render::ParticleEmitter* emitter = Emitter();
    if (emitter == nullptr) return;
    const int low = std::min(amountMin, amountMax);
    const int high = std::max(amountMin, amountMax);
    // The limits are sorted first, so swapped settings work. The upper bound passed to Next is
    // exclusive, hence the + 1: 10 and 20 give 10 to 20.
    emitter->Emit(random_.Next(low, high + 1));
}

void PresenterParticles::Show(PresenterCallback onShown) {
    // A second show within the delay replaces the waiting burst instead of adding one.
    delayed_.Kill(false);
    if (delay > 0.0f) {
        engine::Handle<PresenterParticles> self(this);
        delayed_ = tween::DelayedCall(delay, [self] {
            if (self) self->Burst();
        });
    } else {
        Burst();
    }
    if (onShown) onShown();
}

void PresenterParticles::Hide(PresenterCallback /*onHidden*/) {
    delayed_.Kill(false);
    gameObject()->SetActive(false);
}

void PresenterParticles::Break(bool complete) {
    if (!delayed_.IsActive()) return;
    // With complete set, the waiting burst fires now; otherwise it is dropped. Particles already
    // emitted are left alone.
    delayed_.Kill(complete);
}

void PresenterParticles::OnDestroy() { delayed_.Kill(false); }

}  // namespace Zentro::UIKit
