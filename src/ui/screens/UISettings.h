#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "render/Texture.h"
#include "render/ui/Button.h"
#include "render/ui/Image.h"
#include "render/ui/Label.h"
#include "render/ui/RectTransform.h"
#include "ui/presenters/PresenterRef.h"

// The expanding settings panel under the gear: the music switch and the player's id
// (a press copies it). Opening unrolls the panel and pops its buttons in one after
// another; closing rolls them back in reverse.
class UISettings : public engine::Component {
public:
    static constexpr float BUTTON_TIME = 0.3f;
    static constexpr float BUTTON_SHOW_DELAY = 0.3f;
    static constexpr float BUTTON_HIDE_DELAY = 0.1f;
    static constexpr float BUTTON_STEP = 0.1f;
    static constexpr float MASK_SHOW_TIME = 0.4f;
    static constexpr float MASK_HIDE_TIME = 0.1f;
    static constexpr float PUNCH = -0.2f;
    static constexpr float BUTTON_PUNCH_TIME = 0.4f;
    static constexpr float GEAR_PUNCH_TIME = 0.6f;

    float sizeY = 1222.0f;
    // Holds the panel's buttons; its parent is the panel background.
    engine::Handle<uikit::RectTransform> back;
    engine::Handle<uikit::Image> mask;
    engine::Handle<uikit::Button> settingsBtn;
    engine::Handle<uikit::Label> userIdLabel;
    engine::Handle<uikit::Button> userIdBtn;
    Zentro::UIKit::PresenterRef userIdPresenter;
    engine::Handle<engine::GameObject> debugWindow;
    engine::Handle<uikit::Button> soundSwitch;
    engine::Handle<uikit::Button> buttonDebug;
    render::TexturePtr soundOn;
    render::TexturePtr soundOff;
    std::vector<engine::Handle<uikit::Button>> buttons;
    engine::Handle<uikit::RectTransform> settingsRT;
    bool shown = false;

    void Show();
    void Hide();

    // The button actions, public so the bot and tests press them as a player would.
    void OnSettingsClicked();
    void OnSoundSwitchClicked();
    void OnUserIdClicked();

protected:
    void Start() override;

private:
    void ShowSoundState();
    void StopAnimations();
    void SetPanelActive(bool active);
    engine::GameObject* background() const;
};

// The gear button with its panel under parent, placed at the parent's top right; the
// panel unrolls downward. Both sprites of the music switch are drawn here.
UISettings* BuildSettingsPanel(uikit::RectTransform* parent);
