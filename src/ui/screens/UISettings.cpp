/*
 * Runs the settings panel: Start puts it in the closed state and connects the presses, and the
 * gear then switches between Show and Hide. Both first stop the running animations and then tween
 * the button scales and the mask's fill from wherever they stand, so a press halfway turns the
 * movement round. The shown flag changes as soon as a movement starts, while the objects are
 * switched off only when the closing time is over. The music state itself lives in
 * BackgroundSound, and the panel merely displays it.
 */
#include "ui/screens/UISettings.h"

#include <algorithm>

#include "engine/Device.h"
#include "render/ui/LayoutGroup.h"
#include "render/ui/UITweens.h"
#include "storage/UserIdentifiers.h"
#include "tween/TransformTweens.h"
#include "tween/Tweens.h"
#include "ui/sound/BackgroundSound.h"

namespace {

constexpr int kVibrato = 10;
constexpr float kElasticity = 1.0f;

engine::Vector3 Uniform(float v) { return {v, v, v}; }

}  // namespace

// Switching this object off hides the mask and the button list together, as both are its children
// in the built panel. A list without a parent stands in for its own background, and without a list
// there is nothing to switch.
engine::GameObject* UISettings::background() const {
    if (!back) return nullptr;
    engine::Transform* parent = back->transform()->parent();
    return parent ? parent->gameObject() : back->gameObject();
}

void UISettings::Start() {
    if (mask) mask->fillAmount = 0.0f;
    SetPanelActive(false);
    if (userIdLabel) userIdLabel->gameObject()->SetActive(false);
    if (buttonDebug) buttonDebug->gameObject()->SetActive(false);
    if (debugWindow) debugWindow->SetActive(false);
    // The listeners hold handles and test them on each press, so a press that arrives after the
    // panel or a button is gone does nothing.
    engine::Handle<UISettings> self(this);
    if (userIdBtn) userIdBtn->onClick.Add(this, [self] {
        if (self) self->OnUserIdClicked();
    });
    for (auto& handle : buttons) {
        uikit::Button* button = handle.get();
        if (!button) continue;
        // Show tweens the scale up to 1, so the buttons have to start from 0 to pop in the first
        // time.
        button->transform()->SetLocalScale(Uniform(0.0f));
        engine::Handle<engine::Transform> t(button->transform());
        // This is added beside the button's own action: a press on the music switch both punches
        // it and toggles the music.
        button->onClick.Add(this, [t] {
            if (t) tween::DOPunchScale(t.get(), Uniform(PUNCH), BUTTON_PUNCH_TIME, kVibrato, kElasticity);
        });
    }
    if (soundSwitch) soundSwitch->onClick.Add(this, [self] {
        if (self) self->OnSoundSwitchClicked();
    });
    if (settingsBtn) settingsBtn->onClick.Add(this, [self] {
        if (self) self->OnSettingsClicked();
    });
    ShowSoundState();
}

void UISettings::OnSettingsClicked() {
    if (shown) {
        Hide();
    } else {
        Show();
    }
    if (!settingsBtn) return;
    engine::Transform* gear = settingsBtn->transform();
    // A punch springs back to the scale it started from. Without the kill and the reset to 1,
    // quick presses would start from a half-finished punch and leave the gear at a wrong size.
    tween::KillTweensOf(gear);
    gear->SetLocalScale(Uniform(1.0f));
    tween::DOPunchScale(gear, Uniform(PUNCH), GEAR_PUNCH_TIME, kVibrato, kElasticity);
}

void UISettings::OnSoundSwitchClicked() {
    BackgroundSound::SetIsOn(!BackgroundSound::IsOn());
    ShowSoundState();
}

void UISettings::OnUserIdClicked() { engine::Device::Instance().SetClipboard(Zentro::UserIdentifiers::userId()); }

void UISettings::ShowSoundState() {
    if (!soundSwitch) return;
    // The innermost image shows the state, so the switch may sit on a backdrop of its own.
    auto images = soundSwitch->gameObject()->GetComponentsInChildren<uikit::Image>(true);
    if (!images.empty()) images.back()->texture = BackgroundSound::IsOn() ? soundOn : soundOff;
}

void UISettings::SetPanelActive(bool active) {
    if (engine::GameObject* panel = background()) panel->SetActive(active);
    for (auto& button : buttons) {
        if (button) button->gameObject()->SetActive(active);
    }
}

// Pop-in, roll-back and press punch all tween the same button transform, so they are cleared
// together before a new scale tween starts; otherwise two tweens would fight over one scale.
void UISettings::StopAnimations() {
    for (auto& button : buttons) {
        if (button) tween::KillTweensOf(button->transform());
    }
    if (mask) tween::KillTweensOf(mask.get());
}

void UISettings::Show() {
    if (userIdLabel) {
        userIdLabel->text = Zentro::UserIdentifiers::userId();
        userIdLabel->gameObject()->SetActive(true);
    }
    if (userIdPresenter) userIdPresenter->Show(nullptr);
    SetPanelActive(true);
    // The panel is active by now, and laying out the list here gives the buttons their places
    // before they start to grow.
    if (back) {
        if (auto* layout = back->GetComponent<uikit::LayoutGroup>()) layout->Apply();
    }
    StopAnimations();
    const float count = static_cast<float>(buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (!buttons[i]) continue;
        // The buttons follow each other in list order: index 0 waits 0.3 s and index 1 waits 0.4
        // s.
        float delay = BUTTON_SHOW_DELAY + BUTTON_STEP * static_cast<float>(i);
        tween::DOScale(buttons[i]->transform(), 1.0f, BUTTON_TIME).SetEase(tween::Ease::OutBack).SetDelay(delay);
    }
    uikit::DOFillAmount(mask.get(), 1.0f, MASK_SHOW_TIME + BUTTON_STEP * count).SetEase(tween::Ease::InSine);
    shown = true;
}

void UISettings::Hide() {
    if (userIdPresenter) {
        // The label has to stay active while the presenter hides it, so it is switched off in the
        // callback. Without a presenter it goes at once.
        engine::Handle<uikit::Label> label = userIdLabel;
        userIdPresenter->Hide([label] {
            if (label) label->gameObject()->SetActive(false);
        });
    } else if (userIdLabel) {
        userIdLabel->gameObject()->SetActive(false);
    }
    StopAnimations();
    const size_t count = buttons.size();
    for (size_t i = 0; i < count; ++i) {
        if (!buttons[i]) continue;
        // The delays run backwards, so the last button leaves first: of two, index 1 waits 0.1 s
        // and index 0 waits 0.2 s. An empty list never reaches the subtraction.
        float delay = BUTTON_HIDE_DELAY + BUTTON_STEP * static_cast<float>(count - 1 - i);
        tween::DOScale(buttons[i]->transform(), 0.0f, BUTTON_TIME).SetEase(tween::Ease::OutBack).SetDelay(delay);
    }
    engine::Handle<UISettings> self(this);
    auto closed = [self] {
        if (self) self->SetPanelActive(false);
    };
    float maskTime = MASK_HIDE_TIME + BUTTON_STEP * static_cast<float>(count);
    if (mask) {
        // The closing step hangs on the mask's tween, the one StopAnimations kills when the panel
        // is opened again.
        uikit::DOFillAmount(mask.get(), 0.0f, maskTime).SetEase(tween::Ease::InSine).OnComplete(closed);
    } else {
        tween::DelayedCall(maskTime, closed, false);
    }
    shown = false;
}
