/*
 * Frames the tower for each screen by sliding the container, or the stack in the mini game, until
 * the top brick reaches a wanted height, and dresses the scene for the active theme. The view
 * setters share one sequence, tweenerView, so each begins with StopView; otherwise two moves could
 * pull at the same height. Those that aim by the top brick call SetTopBrick before they measure,
 * because the distance is taken once, when the move is built. SetupProps and AnimateNewTheme
 * handle the theme side and leave tweenerView alone.
 */
#include "config/FlexValues.h"
#include "engine/Transform.h"
#include "gameplay/Brick.h"
#include "gameplay/Figure.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/Stack.h"
#include "modes/GameMode.h"
#include "render/scene/CameraComponent.h"
#include "render/scene/ParticleEmitter.h"
#include "themes/ShapePack.h"
#include "themes/ThemeManager.h"
#include "tween/TransformTweens.h"
#include "tween/Tweens.h"

namespace {

constexpr float VIEW_DURATION = 0.8f;
constexpr float DEFAULT_CAMERA_SIZE = 5.6f;

float ActiveCameraSize() {
    ShapePack* pack = ThemeManager::GetActivePack();
    return pack ? pack->cameraSize : DEFAULT_CAMERA_SIZE;
}

}  // namespace

void GameplayManager::StopView() { tweenerView.Kill(); }

// Moves the container so that the top brick ends at the target height.
void GameplayManager::MoveContainerToFrame(float targetHeight, float duration) {
    if (!container || !topBrickTransform) return;
    // The container travels by the brick's remaining gap, which works as long as the brick moves
    // with it. With the brick at 7, the container at 2 and a target of 5, delta is -2 and the
    // container goes to 0.
    const float delta = targetHeight - topBrickTransform->position().y;
    const float to = container->position().y + delta;
    tweenerView = tween::NewSequence();
    tweenerView.Append(tween::DOMoveY(container, to, duration).SetEase(tween::Ease::InOutCubic));
}

void GameplayManager::SetDefaultView(bool tweened) {
    StopView();
    SetTopBrick();
    if (containerNext) {
        const float c = ActiveCameraSize();
        // The offsets belong to a camera size of 5.6 and scale with it: 5.6 gives (-1.66, 1.48,
        // 4.0), and 2.8 gives half of each.
        containerNext->SetLocalPosition({c * -1.66f / 5.6f, c * 1.48f / 5.6f, c * 4.0f / 5.6f});
    }
    PaintBordersWhite();
    SetBordersActive(false);
    if (spriteBorderTop && spriteBorderBottom) {
        spriteBorderTop->transform()->SetRotation(spriteBorderBottom->transform()->rotation());
    }
    if (!tweened) {
        if (container && topBrickTransform) {
            // The untweened path closes the same gap in one step, in world space because the
            // brick's height is a world position.
            container->Translate({0.0f, DEFAULT_VIEW_Y - topBrickTransform->position().y, 0.0f},
                                 engine::Space::World);
        }
        // The container has moved since the first calls, so both are repeated here, as the tweened
        // path does in its callback.
        SetTopBrick();
        PaintBordersWhite();
        return;
    }
    MoveContainerToFrame(DEFAULT_VIEW_Y, VIEW_DURATION);
    // Appended after the move, so it runs once the container has arrived. The manager may be
    // destroyed by then, hence the handle instead of a bare this.
    tweenerView.AppendCallback([handle = engine::Handle<GameplayManager>(this)] {
        if (!handle) return;
        handle->SetTopBrick();
        handle->PaintBordersWhite();
    });
}

void GameplayManager::SetMenuView() {
    StopView();
    SetTopBrick();
    // For any value but 2, including the default 0, the menu keeps the container where it stands;
    // only the running move has been stopped and the top brick refreshed.
    if (Zentro::FlexValues::GetLong("dc_mode", 0) != 2) return;
    if (static_cast<int>(AllFigures().size()) < MIN_FIGURES_COUNT) {
        RemoveCap();
        if (gameModeClassic) gameModeClassic->CreateNewLevel();
        // The level may just have been rebuilt, so the top brick is looked up again before
        // MoveContainerToFrame measures from it.
        SetTopBrick();
    }
    if (container) container->SetLocalRotation(engine::Quaternion::identity());
    if (containerNext) containerNext->SetLocalRotation(engine::Quaternion::identity());
    pausedSpin = true;
    if (winVFX) winVFX->SetActive(false);
    Brick::ApplyAllTheme();
    MoveContainerToFrame(DEFAULT_VIEW_Y + 6.0f, VIEW_DURATION);
}

void GameplayManager::SetStoreView() {
    StopView();
    SetTopBrick();
    RemoveCap();
    if (winVFX) winVFX->SetActive(false);
    SetBordersActive(false);
    MoveContainerToFrame(DEFAULT_VIEW_Y + 8.0f, VIEW_DURATION);
}

void GameplayManager::SetChestView() {
    StopView();
    SetTopBrick();
    RemoveCap();
    if (winVFX) winVFX->SetActive(false);
    SetBordersActive(false);
    MoveContainerToFrame(DEFAULT_VIEW_Y + 4.0f, VIEW_DURATION);
}

void GameplayManager::SetWinView() {
    StopView();
    if (!container) return;
    // This move is relative: 3 units down from wherever the container is now, even if StopView has
    // just cut another move short. It therefore needs no top brick.
    tweenerView = tween::NewSequence();
    tweenerView.Append(
        tween::DOMoveY(container, container->position().y - 3.0f, 1.6f).SetEase(tween::Ease::InOutCubic));
}

void GameplayManager::SetMiniGameView() {
    StopView();
    SetTopBrick();
    if (!stack || !topBrickTransform) return;
    // Brings the top brick to world height 0, provided it moves with the stack: with the stack at
    // 1 and the brick at 4, the stack goes to -3, and the brick drops by the same 4.
    const float to = stack->transform()->position().y - topBrickTransform->position().y;
    tweenerView = tween::NewSequence();
    tweenerView.Append(tween::DOMoveY(stack->transform(), to, VIEW_DURATION).SetEase(tween::Ease::InOutCubic));
    tweenerView.AppendCallback([handle = engine::Handle<GameplayManager>(this)] {
        if (handle) handle->SetTopBrick();
    });
}

void GameplayManager::AnimateNewTheme() {
    if (mainCameraTransform) {
        if (auto* camera = mainCameraTransform->GetComponent<render::CameraComponent>()) {
            engine::Handle<render::CameraComponent> cameraHandle(camera);
            // Two yoyo loops take the camera size to 4.6 and back to its starting value, 0.7
            // seconds each way. The handle is checked on each access because the camera may
            // disappear meanwhile.
            tween::To<float>([cameraHandle] { return cameraHandle ? cameraHandle->orthographicSize : 0.0f; },
                             [cameraHandle](float size) {
                                 if (cameraHandle) cameraHandle->orthographicSize = size;
                             },
                             4.6f, 0.7f)
                .SetEase(tween::Ease::OutSine)
                .SetLoops(2, tween::LoopType::Yoyo)
                .SetDelay(0.7f)
                .SetTarget(tween::TargetOf(mainCameraTransform));
        }
    }
    if (!stack) return;
    engine::Transform* stackTransform = stack->transform();
    engine::Vector3 euler = stackTransform->eulerAngles();
    euler.y += 350.0f;
    auto self = engine::Handle<GameplayManager>(this);
    // FastBeyond360 makes the stack turn the full 350 degrees; a shortest-path rotation would go
    // 10 degrees backwards.
    tween::Tween spin = tween::DORotate(stackTransform, euler, 2.5f, tween::RotateMode::FastBeyond360)
                            .SetEase(tween::Ease::InOutSine)
                            .SetDelay(0.3f)
                            .OnStart([self] {
                                if (self) self->gameOverAnimation = true;
                            });
    // Fires at 2.7 seconds, just before the spin's own end at 0.3 + 2.5 = 2.8, so the kill and the
    // clearing of gameOverAnimation happen together.
    tween::DelayedCall(0.3f + 2.4f, [self, spin]() mutable {
        spin.Kill();
        if (self) self->gameOverAnimation = false;
    });
}

engine::Template GameplayManager::ActivePackCap() const {
    ShapePack* pack = ThemeManager::GetActivePack();
    return pack ? pack->cap : engine::Template{};
}

namespace {

// A theme effect made under the container, replacing the previous one.
engine::Handle<render::ParticleEmitter> ReplaceEffect(engine::Handle<render::ParticleEmitter> current,
                                                      const engine::Template& prefab, engine::Transform* parent,
                                                      engine::Vector3 localEuler) {
    // A theme without this effect leaves the current one in place.
    if (!prefab.valid()) return current;
    if (current) engine::Destroy(current->gameObject());
    engine::GameObject* object = engine::Instantiate(prefab, parent);
    object->transform()->SetLocalEulerAngles(localEuler);
    return object->GetComponentInChildren<render::ParticleEmitter>(true);
}

}  // namespace

void GameplayManager::SetupProps() {
    RemoveCap();
    if (winVFX) winVFX->SetActive(false);
    ShapePack* pack = ThemeManager::GetActivePack();
    // Without an active pack the earlier props, effects and border scale stay; only the cap and
    // the win effect have been cleared.
    if (!pack) return;
    if (props) engine::Destroy(props.get());
    // The old props are already destroyed, so a pack without props must leave the field null.
    props = pack->props.valid() ? engine::Instantiate(pack->props) : nullptr;
    particleSystemEffect = ReplaceEffect(particleSystemEffect, pack->particleSystemEffect, container, {-90.0f, 0, 0});
    particleSystemEffect2 = ReplaceEffect(particleSystemEffect2, pack->particleSystemEffect2, container, {});
    const engine::Vector3 scale = engine::Vector3::one() * pack->bordersScale;
    for (engine::GameObject* border : {spriteBorderBottom.get(), spriteBorderTop.get(), spriteBorderNext.get()}) {
        if (border) border->transform()->SetLocalScale(scale);
    }
}
