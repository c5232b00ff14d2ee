#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "render/Texture.h"
#include "render/ui/Button.h"
#include "render/ui/Image.h"
#include "render/ui/RectTransform.h"
#include "ui/presenters/PresenterRef.h"

// The compact gear menu: a press turns the gear half a turn and slides out the music
// switch beside it; another press turns it back and puts the switch away.
class MenuSettingsButton : public engine::Component {
public:
    static constexpr float GEAR_TURN_TIME = 0.3f;

    engine::Handle<uikit::Button> soundBtn;
    engine::Handle<engine::Transform> gearIcon;
    render::TexturePtr soundOnSpr;
    render::TexturePtr soundOffSpr;
    Zentro::UIKit::PresenterRef showSettingsPresenter;
    engine::Handle<uikit::Button> settingsBtn;
    bool settingsShown = false;
    engine::Handle<uikit::Image> soundImg;

    // The button actions, public so the bot and tests press them as a player would.
    void OnSettingsClicked();
    void OnSoundClicked();

protected:
    void Start() override;

private:
    void ShowSoundState();
};

// The gear with its music switch under parent, at the given anchor of the parent.
MenuSettingsButton* BuildMenuSettingsButton(uikit::RectTransform* parent, engine::Vector2 anchor,
                                            engine::Vector2 position);

// The two pictures of the music switch: a note, and the same note struck through.
render::TexturePtr MusicOnSprite();
render::TexturePtr MusicOffSprite();
