/*
 * Carries values from gameplay to the head-up display: score and badge, level bar, notes, and the
 * active pack's background and camera size. The level bar keeps state between calls: levelActive
 * remembers the level last reported, tweener marks a running level-up bounce, and
 * levelAnimationCompleted holds the call to repeat when the bounce ends. The badge and the notes
 * kill their old tweens before starting new ones, so two fades do not fight over one alpha.
 */
#include <cmath>
#include <string>

#include "engine/Transform.h"
#include "gameplay/GameplayManager.h"
#include "render/scene/CameraComponent.h"
#include "render/ui/Image.h"
#include "render/ui/Label.h"
#include "render/ui/UITweens.h"
#include "themes/GradientBackground.h"
#include "themes/ShapePack.h"
#include "themes/ThemeManager.h"
#include "tween/TransformTweens.h"
#include "tween/Tweens.h"
#include "ui/UIRootScreens.h"
#include "ui/hud/UIGameProgress.h"
#include "ui/screens/UIGameOver.h"
#include "ui/screens/UIMainMenu.h"

namespace {

constexpr float BADGE_FADE_IN_TIME = 0.3f;
constexpr float BADGE_FADE_OUT_TIME = 0.2f;
constexpr float BAR_FILL_TIME = 0.3f;
constexpr float BAR_FILL_FULL_TIME = 0.1f;
constexpr float BAR_PUNCH = 0.3f;
constexpr float PUNCH_TIME = 1.0f;
constexpr int PUNCH_VIBRATO = 10;
constexpr float LABEL_CURRENT_PUNCH = 15.0f;
constexpr float LABEL_NEXT_PUNCH = 10.0f;
constexpr float NOTES_FADE_TIME = 0.4f;
constexpr float CAMERA_SIZE_TIME = 0.2f;

}  // namespace

void UIRootScreens::SetScore(int score, int increment, int scoreBest) {
    if (textFieldScore) textFieldScore->text = std::to_string(score);
    if (textFieldScoreBest) textFieldScoreBest->text = "BEST SCORE: " + std::to_string(scoreBest);
    // An increment of 0 refreshes the numbers but leaves badge and callout alone. The branch below
    // serves a scene without a badge, so the callout does not depend on that label.
    if (increment != 0 && textFieldX) {
        textFieldX->text = "X" + std::to_string(increment);
        // Increment 1 takes colour 0, 3 takes colour 1, and other values such as 2 or 5 take
        // colour 2. The label keeps its own alpha, which belongs to the fade.
        size_t colorIndex = increment == 1 ? 0 : increment == 3 ? 1 : 2;
        textFieldX->color = xColors[colorIndex].WithAlpha(textFieldX->color.a);
        if (increment != 1) ShowCallout();
        tween::KillTweensOf(textFieldX.get());
        engine::Handle<uikit::Label> badge = textFieldX;
        uikit::DOFade(textFieldX.get(), 1.0f, BADGE_FADE_IN_TIME).OnComplete([badge] {
            if (badge) uikit::DOFade(badge.get(), 0.0f, BADGE_FADE_OUT_TIME);
        });
    } else if (increment != 0 && increment != 1) {
        ShowCallout();
    }
    if (mainMenu) mainMenu->SetScore(score, scoreBest);
    if (gameOver) gameOver->SetScore(score, scoreBest);
}

UIRoot::Callback UIRootScreens::Replay(float progress, int currentLevel) {
    return [self = engine::Handle<UIRootScreens>(this), progress, currentLevel] {
        if (self) self->SetLevelProgress(progress, currentLevel);
    };
}

// Only a step of exactly one level plays the level-up bounce: from 2 to 3 it does, while 2 to 2, 2
// to 5 or the first report (levelActive is -1) fills the bar directly. Calls that arrive during a
// bounce overwrite the stored replay, so just the latest one runs.
void UIRootScreens::SetLevelProgress(float progress, int currentLevel) {
    if (uiGameProgress) uiGameProgress->SetProgress(progress);
    if (tweener.IsActive()) {
        levelAnimationCompleted = Replay(progress, currentLevel);
        return;
    }
    if (levelActive == -1 || currentLevel != levelActive + 1) {
        if (progressImage) {
            tween::KillTweensOf(progressImage.get());
            uikit::DOFillAmount(progressImage.get(), progress, BAR_FILL_TIME);
        }
        SetLevelLabels(currentLevel);
        if (mainMenu) mainMenu->SetLevel(currentLevel + 1);
        if (gameOver) gameOver->SetLevel(currentLevel + 1);
    } else {
        levelAnimationCompleted = Replay(progress, currentLevel);
        PlayLevelUpBar(currentLevel);
    }
    // Already set when a running bounce ends, so a replay for level 3 finds levelActive at 3 and
    // takes the direct fill instead of bouncing again.
    levelActive = currentLevel;
}

// The bar fills up and bounces, the numbers move on and wobble, and only then the
// deferred call drains the bar to the new level's progress.
void UIRootScreens::PlayLevelUpBar(int currentLevel) {
    engine::Handle<UIRootScreens> self(this);
    auto afterPunch = [self, currentLevel] {
        if (!self) return;
        // Cleared before the deferred call, which goes through SetLevelProgress and would be
        // stored again if the bounce still counted as active.
        self->tweener = {};
        self->SetLevelLabels(currentLevel);
        const engine::Vector3 normal{0.0f, 0.0f, 1.0f};
        if (self->progressLevelCurrent)
            tween::DOPunchRotation(self->progressLevelCurrent->transform(), normal * LABEL_CURRENT_PUNCH, PUNCH_TIME,
                                   PUNCH_VIBRATO, 1.0f);
        if (self->progressLevelNext)
            tween::DOPunchRotation(self->progressLevelNext->transform(), normal * LABEL_NEXT_PUNCH, PUNCH_TIME,
                                   PUNCH_VIBRATO, 1.0f);
        // The field is emptied before the call, because the replay may store a new callback there
        // that a later reset would wipe out.
        Callback deferred = std::exchange(self->levelAnimationCompleted, nullptr);
        if (deferred) deferred();
    };
    if (!progressImage) {
        afterPunch();
        return;
    }
    tween::KillTweensOf(progressImage.get());
    uikit::DOFillAmount(progressImage.get(), 1.0f, BAR_FILL_FULL_TIME);
    engine::Transform* bar = progressImage->transform();
    bar->SetLocalScale({1.0f, 1.0f, 1.0f});
    tweener = tween::DOPunchScale(bar, {BAR_PUNCH, BAR_PUNCH, BAR_PUNCH}, PUNCH_TIME, PUNCH_VIBRATO, 1.0f)
                  .OnComplete(std::move(afterPunch));
}

void UIRootScreens::SetLevelLabels(int currentLevel) {
    // Levels count from zero: level 0 shows 1 and 2.
    if (progressLevelCurrent) progressLevelCurrent->text = std::to_string(currentLevel + 1);
    if (progressLevelNext) progressLevelNext->text = std::to_string(currentLevel + 2);
}

void UIRootScreens::ShowNotes(const std::string& text, float time) {
    if (!textFieldNotes) return;
    tween::KillTweensOf(textFieldNotes.get());
    textFieldNotes->text = text;
    // A killed blink may have left the alpha partway, so the new note starts fully visible.
    textFieldNotes->color.a = 1.0f;
    // Whole half cycles only: a time of 1.4 gives 1.4 / 0.4 = 3.5, cut to 3, so the note fades
    // out, in and out again within 1.2 seconds.
    int halfCycles = static_cast<int>(std::floor(time / NOTES_FADE_TIME));
    uikit::DOFade(textFieldNotes.get(), 0.0f, NOTES_FADE_TIME).SetLoops(halfCycles, tween::LoopType::Yoyo);
}

void UIRootScreens::UpdateBackground() {
    ShapePack* pack = ThemeManager::GetActivePack();
    if (!pack) return;
    GameplayManager* manager = GameplayManager::main;
    engine::Transform* cameraTransform = manager ? manager->mainCameraTransform.get() : nullptr;
    if (auto* camera = cameraTransform ? cameraTransform->GetComponent<render::CameraComponent>() : nullptr) {
        // The tween outlives this call, so its getter and setter check a handle in case the camera
        // is destroyed meanwhile.
        engine::Handle<render::CameraComponent> handle(camera);
        tween::To<float>([handle] { return handle ? handle->orthographicSize : 0.0f; },
                         [handle](float size) {
                             if (handle) handle->orthographicSize = size;
                         },
                         pack->cameraSize, CAMERA_SIZE_TIME, uikit::TweenTargetOf(camera));
    }
    if (gradientBackground) {
        // Crossed on purpose: the packs name their colours from the other end.
        gradientBackground->topColor = pack->colorBackgroundBottom();
        gradientBackground->bottomColor = pack->colorBackgroundTop();
        gradientBackground->UpdateColors();
    }
}
