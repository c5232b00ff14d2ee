/*
 * Drives the finite mode's gauge: whether it is active, its body colour, the pointer's slide and
 * the flag's bounce. Activity is settled on waking and again on each FlexValues update, while the
 * colour is taken from the active shape pack whenever the gauge is enabled. Pointer and flag
 * tweens are tied to their transforms, so a new call replaces the running one.
 */
#include "ui/hud/UIGameProgress.h"

#include "config/FlexValues.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "gameplay/GameplayManager.h"
#include "render/ui/Image.h"
#include "render/ui/RectTransform.h"
#include "render/ui/UITweens.h"
#include "themes/ShapePack.h"
#include "themes/ThemeManager.h"
#include "tween/TransformTweens.h"
#include "tween/Tweens.h"

void UIGameProgress::Awake() {
    UpdateActive();
    engine::Handle<UIGameProgress> self(this);
    // Nothing here drops the connection on disabling, so an update can switch an inactive gauge
    // back on. The handle keeps the callback from reaching a destroyed component.
    flexUpdated_ = Zentro::FlexValues::onUpdated().Connect([self] {
        if (self) self->UpdateActive();
    });
}

bool UIGameProgress::MainModeIsFinite() {
    GameplayManager* manager = GameplayManager::main;
    GameMode* mode = manager ? manager->mainMode.get() : nullptr;
    return mode && mode == manager->gameModeFinite.get() && mode != manager->gameModeClassic.get();
}

void UIGameProgress::UpdateActive() { gameObject()->SetActive(MainModeIsFinite()); }

void UIGameProgress::OnEnable() {
    ShapePack* pack = ThemeManager::GetActivePack();
    // If the body, the pack or its sprite is missing, the body keeps the colour it has.
    if (!body || !pack || !pack->progressBarSkinSprite) return;
    body->color = pack->progressBarSkinSprite.color;
}

void UIGameProgress::SetProgress(float progress) {
    uikit::RectTransform* moved = pointer ? pointer->rectTransform() : nullptr;
    if (!moved) return;
    tween::KillTweensOf(moved);
    // Near zero the pointer jumps to the top without a tween, so a restart does not show it
    // sliding back.
    if (progress < 0.01f) {
        moved->anchoredPosition = {POINTER_X, POINTER_TOP_Y};
        return;
    }
    engine::Handle<uikit::RectTransform> handle(moved);
    tween::To<float>([handle] { return handle ? handle->anchoredPosition.y : 0.0f; },
                     [handle](float y) {
                         if (handle) handle->anchoredPosition.y = y;
                     },
                     POINTER_TOP_Y - POINTER_TRAVEL * progress, POINTER_MOVE_TIME, uikit::TweenTargetOf(moved))
        .SetEase(tween::Ease::OutCubic);
}

void UIGameProgress::Finish() {
    if (!finish) return;
    engine::Transform* flag = finish->transform();
    tween::KillTweensOf(flag);
    tween::Sequence bounce = tween::NewSequence();
    bounce.Append(tween::DOScale(flag, 1.5f, 1.0f).SetEase(tween::Ease::OutElastic));
    bounce.Append(tween::DOScale(flag, 1.0f, 0.5f).SetEase(tween::Ease::OutBack));
    // The target lets KillTweensOf above find the whole sequence when Finish is called again.
    bounce.SetTarget(tween::TargetOf(flag));
}
