/*
 * Runs the tapping mini game from its intro to the reported result. Show() either reports 0
 * straight away or resets the counters, plays the intro and starts CountdownRoutine(). That
 * routine waits for the first Tap(), counts the time down, hands the fill to the completion
 * callback and lets Finish() fade the screen out. Tap() and the routine share fill, and the
 * countdown handle is also the gate that decides whether a tap counts.
 */
#include "ui/screens/UIFinalCrash.h"

#include <algorithm>
#include <string>
#include <utility>

#include "config/FlexValues.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "gameplay/GameplayManager.h"
#include "modes/GameMode.h"
#include "render/ui/UITweens.h"
#include "tween/Ease.h"
#include "tween/TransformTweens.h"
#include "tween/Tweens.h"

namespace {

// Summed float steps can end a hair under 1, so a full scale is tested against this value instead
// of 1.
constexpr float FULL_FILL = 0.999f;
constexpr float POINTER_MOVE_TIME = 0.1f;
constexpr float SCREEN_FADE_TIME = 0.2f;
constexpr double RESULT_DELAY = 1.0;
constexpr int TITLE_SHAKES = 20;

}  // namespace

float UIFinalCrash::PointerY(float fill) {
    fill = std::clamp(fill, 0.0f, 1.0f);
    // The limits lie just under each fifth, so a fill of exactly 0.2 is already on the second
    // stop, -145, and 0.5 gives the middle stop, 0.
    if (fill <= 0.19f) return POINTER_STOPS[0];
    if (fill <= 0.39f) return POINTER_STOPS[1];
    if (fill <= 0.59f) return POINTER_STOPS[2];
    if (fill <= 0.79f) return POINTER_STOPS[3];
    return POINTER_STOPS[4];
}

void UIFinalCrash::Show(Complete complete, Callback hit) {
    GameplayManager* manager = GameplayManager::main;
    GameMode* mode = manager ? manager->mainMode.get() : nullptr;
    // The first two levels of a run have no mini game.
    if (!mode || mode->levelCurrent() <= 1) {
        // The result is reported before Show() returns; the screen is not activated and hit is
        // dropped.
        if (complete) complete(0.0f);
        return;
    }
    onHit = std::move(hit);
    complete_ = std::move(complete);
    engine::Log::Record("screen: mini game shown");
    gameObject()->SetActive(true);
    PlayIntro();

    int64_t taps = Zentro::FlexValues::GetLong("mini_game_levels_max", 0);
    if (taps < 1) {
        // With no tap allowed the clock would never start and the game would wait forever.
        engine::Log::Warning("UIFinalCrash: mini_game_levels_max is " + std::to_string(taps) + ", playing with 1 tap");
        taps = 1;
    }
    // The cap keeps the cast within int. levelsMax counts down with the taps while levelsMaxValue
    // keeps the total: 20 taps give a step of 0.05.
    levelsMax = levelsMaxValue = static_cast<int>(std::min<int64_t>(taps, 1000000));
    time = static_cast<float>(Zentro::FlexValues::GetDouble("mini_game_time", 0.0));
    fill = 0.0f;
    stepInc = 1.0f / static_cast<float>(levelsMaxValue);
    PlacePointer();
    StopRoutine(countdown);
    countdown = StartRoutine(CountdownRoutine());
}

void UIFinalCrash::PlayIntro() {
    engine::Transform* titleTransform = title ? title->transform() : nullptr;
    if (titleTransform) {
        // The end of a game shrinks the title to scale 0, so a second showing has to restore its
        // pose.
        tween::KillTweensOf(titleTransform);
        titleTransform->SetLocalScale(engine::Vector3::one());
        titleTransform->SetLocalRotation(engine::Quaternion::identity());
    }
    if (imageFinger) uikit::DOFade(imageFinger.get(), 0.0f, 0.1f).SetUpdate(true);
    engine::Handle<engine::Transform> titleHandle(titleTransform);
    engine::Handle<uikit::Image> finger(imageFinger.get());
    // The title is already at scale 1, so this tween only serves as a 0.4 s wait before the hint
    // and the shake.
    tween::DOScale(titleTransform, 1.0f, 0.4f).SetUpdate(true).OnComplete([titleHandle, finger] {
        if (finger) uikit::DOFade(finger.get(), 1.0f, 0.3f).SetUpdate(true);
        if (!titleHandle) return;
        tween::DOShakeRotation(titleHandle.get(), 0.3f, engine::Vector3(0.0f, 0.0f, 100.0f), 4, 7.0f, false)
            .SetLoops(TITLE_SHAKES)
            .SetUpdate(true);
        tween::NewSequence()
            .Append(tween::DOScale(titleHandle.get(), 1.1f, 0.15f))
            .Append(tween::DOScale(titleHandle.get(), 1.0f, 0.15f))
            .SetUpdate(true);
    });
    if (canvasGroup) {
        // A fade-out left over from Finish() would pull the alpha down again and then switch the
        // screen off.
        tween::KillTweensOf(canvasGroup.get());
        canvasGroup->alpha = 0.0f;
        uikit::DOFade(canvasGroup.get(), 1.0f, SCREEN_FADE_TIME).SetUpdate(true);
    }
}

void UIFinalCrash::Tap() {
    if (!countdown.IsRunning() || levelsMax <= 0) return;
    --levelsMax;
    // With 4 taps allowed each adds 0.25, so the second brings the fill to 0.5 and the pointer to
    // the middle stop. onHit runs after both are updated.
    fill += stepInc;
    PlacePointer();
    if (onHit) onHit();
}

void UIFinalCrash::PlacePointer() {
    fill = std::clamp(fill, 0.0f, 1.0f);
    if (!pointer) return;
    uikit::RectTransform* rect = pointer->rectTransform();
    // Quick taps overlap the slide; dropping the old one lets the new one start from wherever the
    // pointer is now.
    tween::KillTweensOf(rect);
    engine::Vector2 to(rect->anchoredPosition.x, PointerY(fill));
    uikit::DOAnchorPos(rect, to, POINTER_MOVE_TIME).SetUpdate(true);
}

engine::Routine UIFinalCrash::CountdownRoutine() {
    // The clock starts with the first counted tap.
    while (fill <= 0.0f) co_await engine::NextFrame{};
    // The fill is checked every frame, so a full scale ends the game early. With time at 0 or less
    // the first tap ends it.
    for (float left = time; left > 0.0f && fill < FULL_FILL; left -= engine::Time::deltaTime()) {
        co_await engine::NextFrame{};
    }
    // From here Tap() refuses presses, so the fill cannot change during the delay before it is
    // reported.
    countdown = {};
    if (title) {
        engine::Transform* t = title->transform();
        tween::NewSequence().Append(tween::DOScale(t, 1.5f, 0.3f)).Append(tween::DOScale(t, 0.0f, 0.15f)).SetUpdate(true);
    }
    co_await engine::Seconds{RESULT_DELAY};
    engine::Log::Record("screen: mini game finished with fill " + std::to_string(fill));
    // The member is emptied before the call, so the result is reported once and a callback stored
    // meanwhile is not wiped.
    if (Complete done = std::exchange(complete_, nullptr)) done(fill);
    Finish();
}

void UIFinalCrash::Finish() {
    engine::Handle<UIFinalCrash> self(this);
    auto deactivate = [self] {
        if (UIFinalCrash* screen = self.get()) screen->gameObject()->SetActive(false);
    };
    if (!canvasGroup) {
        deactivate();
        return;
    }
    uikit::DOFade(canvasGroup.get(), 0.0f, SCREEN_FADE_TIME).SetUpdate(true).OnComplete(deactivate);
}
