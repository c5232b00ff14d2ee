/*
 * Plays one cheer as a chain of tweens, each stage started by the completion of the one before:
 * Show scales the word in, OnScaledIn shakes and pulses it, and OnShaken scales and fades it out,
 * then switches the object off. The object's active flag doubles as the busy flag, so a chain that
 * stopped midway would block later cheers. Completions check a handle because the object may be
 * destroyed between stages.
 */
#include "ui/hud/CheerfulCallouts.h"


#include "engine/GameObject.h"
#include "engine/Seeds.h"
#include "engine/Transform.h"
#include "render/scene/ParticleEmitter.h"
#include "render/ui/Label.h"
#include "render/ui/UIGroup.h"
#include "render/ui/UITweens.h"
#include "tween/TransformTweens.h"
#include "tween/Tweens.h"

CheerfulCallouts::CheerfulCallouts() : random_(engine::Seeds::For("callouts")) {}

void CheerfulCallouts::Awake() { ResetHidden(); }

void CheerfulCallouts::ResetHidden() {
    transform()->SetLocalScale({0.0f, 0.0f, 0.0f});
    if (canvasGroup) {
        canvasGroup->alpha = 0.0f;
        canvasGroup->interactable = false;
        canvasGroup->blocksRaycasts = false;
    }
}

void CheerfulCallouts::Show() {
    if (gameObject()->activeSelf()) return;
    gameObject()->SetActive(true);
    if (textField && !texts.empty()) {
        textField->text = texts[static_cast<size_t>(random_.Next(static_cast<int32_t>(texts.size())))];
    }
    if (particleSystem) particleSystem->Emit(PARTICLES);
    transform()->SetLocalScale({0.0f, 0.0f, 0.0f});
    engine::Handle<CheerfulCallouts> self(this);
    tween::DOScale(transform(), 1.0f, SCALE_IN_TIME).OnComplete([self] {
        if (self) self->OnScaledIn();
    });
    if (canvasGroup) uikit::DOFade(canvasGroup.get(), 1.0f, SCALE_IN_TIME);
}

void CheerfulCallouts::OnScaledIn() {
    engine::Handle<CheerfulCallouts> self(this);
    tween::DOShakeRotation(transform(), SHAKE_TIME, engine::Vector3{0.0f, 0.0f, strength}, vibrato, randomness, false)
        .OnComplete([self] {
            if (self) self->OnShaken();
        });
    // Runs beside the shake and lasts as long, 2 * 0.15 = 0.3 seconds. A longer pulse would still
    // be scaling when OnShaken starts its own scale tween.
    tween::Sequence pulse = tween::NewSequence();
    pulse.Append(tween::DOScale(transform(), 1.1f, PULSE_TIME));
    pulse.Append(tween::DOScale(transform(), 1.0f, PULSE_TIME));
}

void CheerfulCallouts::OnShaken() {
    engine::Handle<CheerfulCallouts> self(this);
    tween::DOScale(transform(), 1.5f, SCALE_OUT_TIME).OnComplete([self] {
        if (!self) return;
        self->ResetHidden();
        self->gameObject()->SetActive(false);
    });
    if (canvasGroup) uikit::DOFade(canvasGroup.get(), 0.0f, SCALE_OUT_TIME);
}
