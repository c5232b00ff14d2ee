/*
 * Checks the settings panel and the smaller gear button of the menu, which both flip the same
 * stored sound switch. For the panel, the tests follow the switch through flag, storage and
 * picture, across a restart as well, and then time the opening and closing against the mask and
 * the single buttons. The timing tests use a plain panel wired by hand with a known number of
 * buttons, while the others use the real builder. The gear button has its own fixture and is
 * checked for its half turn and for when the sound button disappears.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioSystem.h"
#include "engine/Device.h"
#include "render/ui/Button.h"
#include "render/ui/Image.h"
#include "render/ui/UIObjects.h"
#include "storage/DataStorage.h"
#include "storage/UserIdentifiers.h"
#include "ui/screens/MenuSettingsButton.h"
#include "ui/screens/UISettings.h"
#include "ui/sound/BackgroundSound.h"
#include "ui/MenusWorld.h"

namespace {

class UISettingsTest : public MenusWorld {
protected:
    UISettings* BuildPanel() {
        settings = BuildSettingsPanel(canvas);
        Tick();
        return settings;
    }

    // A panel of `count` plain buttons under a background, wired by hand.
    UISettings* BuildPanelOf(int count) {
        // The tree is Settings, Background, Back, then the buttons. The mask sits on the
        // background, the parent of `back`, and PanelOpen reads that same parent. Keep this
        // nesting, or PanelOpen would look at the wrong object.
        uikit::RectTransform* root = uikit::CreateUIObject("Settings", canvas);
        uikit::RectTransform* background = uikit::CreateUIObject("Background", root);
        uikit::RectTransform* back = uikit::CreateUIObject("Back", background);
        settings = root->gameObject()->AddComponent<UISettings>();
        settings->back = back;
        settings->mask = background->gameObject()->AddComponent<uikit::Image>();
        for (int i = 0; i < count; ++i) {
            uikit::RectTransform* rect = uikit::CreateUIObject("Button" + std::to_string(i), back);
            rect->gameObject()->AddComponent<uikit::Image>();
            settings->buttons.push_back(rect->gameObject()->AddComponent<uikit::Button>());
        }
        Tick();
        return settings;
    }

    float ScaleOf(int button) const { return settings->buttons[button]->transform()->localScale().x; }
    bool PanelOpen() const { return settings->back->transform()->parent()->gameObject()->activeSelf(); }
    render::TexturePtr SwitchSprite() const {
        // The on or off picture is on the last image found under the switch, so an image added
        // after it would break this helper.
        auto images = settings->soundSwitch->gameObject()->GetComponentsInChildren<uikit::Image>(true);
        return images.back()->texture;
    }
    static int StoredSwitch() { return Zentro::DataStorage::GetInt(BackgroundSound::SOUND_ON, true, -1); }

    UISettings* settings = nullptr;
    engine::AudioSystem audio_;
};

TEST_F(UISettingsTest, MusicSwitchFlipsTheStoredSwitchAndItsPicture) {
    BuildPanel();
    ASSERT_EQ(SwitchSprite(), settings->soundOn);
    // If the two pictures were the same, the sprite checks below would prove nothing.
    ASSERT_NE(settings->soundOn, settings->soundOff);

    settings->OnSoundSwitchClicked();
    EXPECT_FALSE(BackgroundSound::IsOn());
    EXPECT_EQ(StoredSwitch(), 0);
    EXPECT_EQ(SwitchSprite(), settings->soundOff);

    settings->OnSoundSwitchClicked();
    EXPECT_TRUE(BackgroundSound::IsOn());
    EXPECT_EQ(StoredSwitch(), 1);
    EXPECT_EQ(SwitchSprite(), settings->soundOn);
}

TEST_F(UISettingsTest, PanelStartsFromTheStoredSwitch) {
    BackgroundSound::SetIsOn(false);
    // The switch has to be saved before the restart, since the stored value is what the music
    // object is expected to read back.
    Zentro::DataStorage::Save(true);
    Restart();
    // The music object reads the switch back when it wakes, as at the next start.
    BackgroundSound::isOn = true;
    // A clip of zeros is enough, as the test only asks whether the source plays.
    auto silence = engine::AudioClip::Generate("silence", 0.1, 1, 8000, [](int64_t, int) { return 0.0f; });
    auto* music = engine::GameObject::Create("Music")->AddComponent<BackgroundSound>(silence, silence, &audio_);
    // The flag was set to true just above, so false here must come from storage.
    ASSERT_FALSE(BackgroundSound::IsOn());
    BuildPanel();
    EXPECT_EQ(SwitchSprite(), settings->soundOff);
    EXPECT_FALSE(music->soundSource->isPlaying());
}

TEST_F(UISettingsTest, OpeningPopsButtonsInOrderWhileTheMaskUnrolls) {
    BuildPanelOf(4);
    EXPECT_FALSE(PanelOpen());
    EXPECT_FLOAT_EQ(settings->mask->fillAmount, 0.0f);

    settings->OnSettingsClicked();
    ASSERT_TRUE(settings->shown);
    EXPECT_TRUE(PanelOpen());
    // The buttons pop one after another: at 0.58 s the third has begun and the fourth has not, and
    // at 0.66 s the fourth has begun too. The mask is still unrolling at both points and is full
    // by 0.86 s.
    RunSeconds(0.58);
    EXPECT_GT(ScaleOf(2), 0.0f);
    EXPECT_FLOAT_EQ(ScaleOf(3), 0.0f);
    EXPECT_LT(settings->mask->fillAmount, 1.0f);
    RunSeconds(0.08);
    EXPECT_GT(ScaleOf(3), 0.0f);
    EXPECT_LT(settings->mask->fillAmount, 1.0f);
    RunSeconds(0.2);
    EXPECT_FLOAT_EQ(settings->mask->fillAmount, 1.0f);
    RunSeconds(0.3);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(ScaleOf(i), 1.0f) << "button " << i;
}

TEST_F(UISettingsTest, ClosingShrinksInReverseAndPutsThePanelAway) {
    BuildPanelOf(4);
    settings->OnSettingsClicked();
    RunSeconds(1.5);

    settings->OnSettingsClicked();
    // The state flips with the press, ahead of the animation.
    EXPECT_FALSE(settings->shown);
    RunSeconds(0.15);
    // Closing starts from the last button: after 0.15 s the fourth is shrinking while the first is
    // still at full size.
    EXPECT_LT(ScaleOf(3), 1.0f);
    EXPECT_FLOAT_EQ(ScaleOf(0), 1.0f);
    // The mask empties over 0.5 s and takes the panel with it.
    RunSeconds(0.3);
    // 0.45 s into the closing the panel is still there; at 0.55 s it is gone.
    EXPECT_TRUE(PanelOpen());
    RunSeconds(0.1);
    EXPECT_FALSE(PanelOpen());
    EXPECT_FLOAT_EQ(settings->mask->fillAmount, 0.0f);
}

TEST_F(UISettingsTest, UserIdShowsWhileOpenAndCopiesOnPress) {
    BuildPanel();
    // The check covers the parents too, because a label that is active itself is still hidden when
    // the panel around it is closed.
    EXPECT_FALSE(settings->userIdLabel->gameObject()->activeInHierarchy());
    settings->OnSettingsClicked();
    RunSeconds(1.0);
    EXPECT_TRUE(settings->userIdLabel->gameObject()->activeInHierarchy());
    EXPECT_EQ(settings->userIdLabel->text, Zentro::UserIdentifiers::userId());
    // Without this, an empty id would match an empty label and an empty clipboard.
    ASSERT_FALSE(Zentro::UserIdentifiers::userId().empty());

    settings->OnUserIdClicked();
    EXPECT_EQ(engine::Device::Instance().Clipboard(), Zentro::UserIdentifiers::userId());

    settings->OnSettingsClicked();
    RunSeconds(1.0);
    EXPECT_FALSE(settings->userIdLabel->gameObject()->activeInHierarchy());
}

class MenuSettingsButtonTest : public MenusWorld {
protected:
    void SetUp() override {
        MenusWorld::SetUp();
        menu = BuildMenuSettingsButton(canvas, {1, 1}, {-40, -40});
        Tick();
    }

    float GearAngle() const { return menu->gearIcon->localEulerAngles().z; }
    bool SoundShown() const { return menu->soundBtn->gameObject()->activeSelf(); }

    MenuSettingsButton* menu = nullptr;
};

TEST_F(MenuSettingsButtonTest, GearTurnsHalfWayAndShowsTheSwitch) {
    EXPECT_FALSE(SoundShown());
    menu->OnSettingsClicked();
    EXPECT_TRUE(SoundShown());
    RunSeconds(0.35);
    EXPECT_NEAR(GearAngle(), 180.0f, 0.01f);

    menu->OnSettingsClicked();
    // The sound button outlasts the start of the turn back: still shown at 0.15 s, hidden by 0.35
    // s.
    RunSeconds(0.15);
    EXPECT_TRUE(SoundShown());
    RunSeconds(0.2);
    EXPECT_FALSE(SoundShown());
    float angle = GearAngle();
    // The angle may end just under 360 instead of at 0. For 359.995 the smaller of 359.995 and
    // 0.005 is 0.005, which is within the tolerance.
    EXPECT_NEAR(std::min(angle, 360.0f - angle), 0.0f, 0.01f);
}

TEST_F(MenuSettingsButtonTest, SoundButtonFlipsTheStoredSwitch) {
    // The presses below are read as off and then on, which holds only if the switch starts on.
    ASSERT_EQ(menu->soundImg->texture, menu->soundOnSpr);
    menu->OnSoundClicked();
    EXPECT_FALSE(BackgroundSound::IsOn());
    EXPECT_EQ(Zentro::DataStorage::GetInt(BackgroundSound::SOUND_ON, true, -1), 0);
    EXPECT_EQ(menu->soundImg->texture, menu->soundOffSpr);
    menu->OnSoundClicked();
    EXPECT_TRUE(BackgroundSound::IsOn());
    EXPECT_EQ(menu->soundImg->texture, menu->soundOnSpr);
}

}  // namespace
