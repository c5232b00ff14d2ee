/*
 * Runs the level-up celebration from pausing the game to resuming it. Show either hands straight
 * back to its caller or pauses the game, starts the animations and sets a timer. When the timer
 * ends, Hide changes the palette and starts the exit animations. The end of the level number's
 * exit leads to OnLevelNumberHidden, which switches the object off, asks for the boost and runs
 * the callback kept in onHidden. The delayed steps reach the screen through a Handle, so they do
 * nothing if it is gone by then.
 */
#include "ui/screens/UILevelUp.h"

#include <string>
#include <utility>

#include "config/FlexValues.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "frame/EngineEventsHelper.h"
#include "gameplay/GameplayManager.h"
#include "modes/GameMode.h"
#include "modes/GameModeClassic.h"
#include "render/ui/UITweens.h"
#include "themes/PaletteHelper.h"
#include "themes/ShapePack.h"
#include "tween/Ease.h"
#include "tween/TransformTweens.h"
#include "tween/Tweens.h"
#include "ui/UIRoot.h"

namespace {

constexpr float APPEAR_TIME = 0.8f;
constexpr float BACKGROUND_ALPHA = 0.8f;
constexpr float CONGRATS_DROP = 500.0f;
constexpr int CLASSIC_CELEBRATION_STEP = 10;

GameMode* MainMode() {
    GameplayManager* manager = GameplayManager::main;
    return manager ? manager->mainMode.get() : nullptr;
}

engine::Transform* TransformOf(engine::Component* component) {
    return component ? component->transform() : nullptr;
}

}  // namespace

bool UILevelUp::ShouldCelebrate() {
    GameMode* mode = MainMode();
    if (!mode) return false;
    if (!Zentro::FlexValues::GetBool("levelup_enabled", false)) return false;
    // The endless mode would celebrate too often: only every tenth displayed level.
    bool classic = dynamic_cast<GameModeClassic*>(mode) != nullptr;
    // The number on screen is levelCurrent() + 1, so in the classic mode 9 is shown as 10 and
    // celebrated, while 10 is shown as 11 and passed over. Other modes celebrate at each level.
    return !classic || (mode->levelCurrent() + 1) % CLASSIC_CELEBRATION_STEP == 0;
}

void UILevelUp::Show(Callback onComplete) {
    // With nothing to celebrate the callback still runs, at once and without a pause. Past this
    // check the manager and its main mode are known to exist, which is why the lines below use
    // both unchecked.
    if (!ShouldCelebrate()) {
        if (onComplete) onComplete();
        return;
    }
    if (textField) textField->text = TEXT_LEVEL + std::to_string(MainMode()->levelCurrent() + 1);
    GameplayManager::main->Pause(false);
    onHidden = std::move(onComplete);
    engine::Log::Record("screen: level up shown (" + (textField ? textField->text : std::string()) + ")");
    gameObject()->SetActive(true);
    if (confetti) confetti->Emit(CONFETTI_COUNT);
    PlayShowAnimations();
    engine::Handle<UILevelUp> self(this);
    // The timer only passes the work on to the main thread; the handle is resolved there, just
    // before Hide runs.
    tween::DelayedCall(SHOW_TIME, [self] {
        Zentro::EngineEventsHelper::CallOnMainThread([self] {
            if (UILevelUp* screen = self.get()) screen->Hide();
        });
    });
}

void UILevelUp::PlayShowAnimations() {
    if (background) {
        background->color = engine::Color(0.0f, 0.0f, 0.0f, 0.0f);
        uikit::DOFade(background.get(), BACKGROUND_ALPHA, APPEAR_TIME).SetEase(tween::Ease::InExpo).SetUpdate(true);
    }
    if (imageCongrats) {
        uikit::RectTransform* rect = imageCongrats->rectTransform();
        // The rest position is read on the first show only. A later show could find the badge
        // displaced by an unfinished tween and would take that place for its rest.
        if (!restCaptured_) congratsRest_ = rect->anchoredPosition;
        restCaptured_ = true;
        engine::Transform* t = imageCongrats->transform();
        tween::KillTweensOf(t);
        t->SetLocalRotation(engine::Quaternion::identity());
        // The badge rises into place: with a rest at y 260 it starts at -240, and OutBack carries
        // it a little past 260 before it settles.
        rect->anchoredPosition = congratsRest_ - engine::Vector2(0.0f, CONGRATS_DROP);
        uikit::DOAnchorPos(rect, congratsRest_, APPEAR_TIME).SetEase(tween::Ease::OutBack).SetUpdate(true);
        t->SetLocalScale(engine::Vector3::one() * 0.3f);
        tween::DOScale(t, 1.0f, APPEAR_TIME).SetEase(tween::Ease::InExpo).SetUpdate(true);
        engine::Handle<engine::Transform> badge(t);
        // The punch and shake wait for the 0.8 second scale tween to finish, so that two tweens
        // don't drive the scale at once.
        tween::DelayedCall(APPEAR_TIME, [badge] {
            if (!badge) return;
            tween::DOPunchScale(badge.get(), engine::Vector3::one() * 0.2f, 0.5f, 10, 1.0f).SetUpdate(true);
            tween::DOShakeRotation(badge.get(), 0.5f, engine::Vector3(0.0f, 0.0f, 10.0f), 20, 90.0f, true)
                .SetUpdate(true);
        });
    }
    if (textFieldCongrats) {
        textFieldCongrats->color.a = 0.0f;
        uikit::DOFade(textFieldCongrats.get(), 1.0f, APPEAR_TIME).SetEase(tween::Ease::OutSine).SetUpdate(true);
    }
    if (levelNumPresenter) levelNumPresenter->Show(nullptr);
    if (reachedPresenter) reachedPresenter->Show(nullptr);
    // The label is hidden at scale zero until 0.7 seconds, grows to 1.7 by 1.2 while it wobbles
    // until 1.4, then shrinks to 1.0 by 1.7, inside the two seconds before Hide.
    if (engine::Transform* level = TransformOf(textField.get())) {
        tween::KillTweensOf(level);
        level->SetLocalScale(engine::Vector3::zero());
        level->SetLocalRotation(engine::Quaternion::identity());
        tween::DOScale(level, 1.7f, 0.5f).SetDelay(0.7f).SetEase(tween::Ease::OutCirc).SetUpdate(true);
        tween::DOPunchRotation(level, engine::Vector3(0.0f, 0.0f, 5.0f), 0.7f, 10, 1.0f).SetDelay(0.7f).SetUpdate(true);
        tween::DOScale(level, 1.0f, 0.3f).SetDelay(1.4f).SetEase(tween::Ease::InCirc).SetUpdate(true);
    }
}

void UILevelUp::Hide() {
    // The next palette has to be chosen before it is applied. Both happen while the backdrop still
    // dims the field, as its fade starts 1.2 seconds later.
    ShapePack::NextPalette();
    PaletteHelper::ApplyAllPalettes();
    if (UIRoot::main) UIRoot::main->UpdateBackground();
    if (engine::Transform* badge = TransformOf(imageCongrats.get())) {
        tween::DOScale(badge, 0.0f, 0.5f).SetDelay(1.0f).SetEase(tween::Ease::InBack).SetUpdate(true);
    }
    if (background) {
        uikit::DOFade(background.get(), 0.0f, 0.3f).SetDelay(1.2f).SetEase(tween::Ease::InCirc).SetUpdate(true);
    }
    if (reachedPresenter) reachedPresenter->Hide(nullptr);
    engine::Handle<UILevelUp> self(this);
    auto hidden = [self] {
        if (UILevelUp* screen = self.get()) screen->OnLevelNumberHidden();
    };
    // The level number's exit decides when the screen ends. Without a presenter the end comes at
    // once, so the game isn't left paused.
    if (levelNumPresenter) {
        levelNumPresenter->Hide(hidden);
    } else {
        hidden();
    }
}

void UILevelUp::OnLevelNumberHidden() {
    gameObject()->SetActive(false);
    if (GameplayManager* manager = GameplayManager::main) {
        manager->Boost([] {
            if (GameplayManager::main) GameplayManager::main->Resume();
        });
    }
    // The field is emptied before the call, so the callback runs once and may itself call Show,
    // which stores a new one.
    if (Callback done = std::exchange(onHidden, nullptr)) done();
}
