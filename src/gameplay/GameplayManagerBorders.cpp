/*
 * Moves and colours the two border lines. Each frame the bottom line eases towards
 * targetPositionY, the speed is refreshed, and the target's height picks between blinking, fading
 * back and plain white. The blink routine only does the timing; the colours are written by two
 * tweens, whose handles are shared with the loss sequence, so a new animation kills the one it
 * replaces.
 */
#include <algorithm>

#include "engine/Time.h"
#include "engine/Transform.h"
#include "gameplay/GameplayManager.h"
#include "render/scene/MeshRenderer.h"
#include "tween/Tweens.h"

namespace {

constexpr float BLINK_START_Y = -1.0f;

render::MeshRenderer* RendererOf(engine::GameObject* border) {
    return border ? border->GetComponentInChildren<render::MeshRenderer>(true) : nullptr;
}

}  // namespace

void GameplayManager::SetBorderColor(engine::GameObject* border, engine::Color color) {
    if (render::MeshRenderer* renderer = RendererOf(border); renderer && renderer->sharedMaterial()) {
        renderer->sharedMaterial()->SetColor(color);
    }
}

engine::Color GameplayManager::BorderColor(engine::GameObject* border) {
    render::MeshRenderer* renderer = RendererOf(border);
    // A missing line or material reads as white, which still gives a colour tween a start value.
    return renderer && renderer->sharedMaterial() ? renderer->sharedMaterial()->color() : engine::Color::white();
}

void GameplayManager::SetBordersActive(bool active) {
    if (spriteBorderTop) spriteBorderTop->SetActive(active);
    if (spriteBorderBottom) spriteBorderBottom->SetActive(active);
}

void GameplayManager::PaintBordersWhite() {
    SetBorderColor(spriteBorderTop, engine::Color::white());
    SetBorderColor(spriteBorderBottom, engine::Color::white());
}

void GameplayManager::AnimateBordersColor(engine::Color color, float duration) {
    topBorderColorTweener.Kill();
    bottomBorderColorTweener.Kill();
    auto animate = [color, duration](engine::Handle<engine::GameObject> border) {
        return tween::To<engine::Color>([border] { return BorderColor(border); },
                                        [border](engine::Color c) { SetBorderColor(border, c); }, color, duration)
            .SetUpdate(true);
    };
    topBorderColorTweener = animate(spriteBorderTop);
    bottomBorderColorTweener = animate(spriteBorderBottom);
}

void GameplayManager::StopBorderAnimations() {
    // The tweens run on their own, so stopping the routine alone would leave its last fade going.
    topBorderColorTweener.Kill();
    bottomBorderColorTweener.Kill();
    if (blinkRoutine.IsRunning()) StopRoutine(blinkRoutine);
}

// Before the late work: the tower-top line glides to the tower, and both lines warn
// once the tower's top is high on the screen.
void GameplayManager::Update() {
    UpdateBorders();
}

void GameplayManager::UpdateBorders() {
    if (spriteBorderBottom) {
        engine::Transform* bottom = spriteBorderBottom->transform();
        engine::Vector3 position = bottom->position();
        // The clamp prevents overshoot: a 0.02 s frame covers a fifth of the gap, and a frame of
        // 0.1 s or longer lands exactly on the target.
        const float t = std::clamp(10.0f * engine::Time::deltaTime(), 0.0f, 1.0f);
        position.y += (targetPositionY - position.y) * t;
        bottom->SetPosition(position);
    }
    UpdateSpeedFromTarget();
    // After a loss the colours belong to the loss sequence, and painting white here would
    // overwrite it.
    if (completed) return;
    if (targetPositionY > BLINK_START_Y) {
        if (!blinkRoutine.IsRunning()) StartBlink();
    } else if (blinkRoutine.IsRunning()) {
        AnimateBordersColor(engine::Color::white(), 0.5f);
        StopRoutine(blinkRoutine);
    } else {
        PaintBordersWhite();
    }
}

void GameplayManager::StartBlink() { blinkRoutine = StartRoutine(BorderBlinkRoutine()); }

engine::Routine GameplayManager::BorderBlinkRoutine() {
    for (;;) {
        if (completed) co_return;
        const float bottomY = spriteBorderBottom ? spriteBorderBottom->transform()->position().y : targetPositionY;
        // The cycle shortens as the bottom line nears spawnY: 4 units apart gives 2 s, one second
        // each way, and 0.1 s is the floor even when the line is level with spawnY or above it.
        const float blinkTime = std::max((spawnY - bottomY) * 0.5f, 0.1f);
        AnimateBordersColor(borderBlinkColor, blinkTime / 2.0f);
        co_await engine::RealSeconds{blinkTime / 2.0f};
        // The loss can come during the wait, so it is checked again before new tweens start.
        if (completed) co_return;
        AnimateBordersColor(engine::Color::white(), blinkTime / 2.0f);
        co_await engine::RealSeconds{blinkTime / 2.0f};
    }
}
