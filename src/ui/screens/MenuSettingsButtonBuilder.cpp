/*
 * Builds the gear menu as an object tree and hands its parts to the MenuSettingsButton on the
 * root. The gear button fills the root, while the music button sits outside it to the left and
 * carries the presenter that shows and hides it. The whole build runs inside a wake deferral, so
 * the components wake with their handles already set.
 */
#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "render/ui/Button.h"
#include "render/ui/IconImage.h"
#include "render/ui/Image.h"
#include "render/ui/UIObjects.h"
#include "themes/PaletteHelper.h"
#include "ui/presenters/PresenterScale.h"
#include "ui/screens/MenuSettingsButton.h"

using engine::Color;
using engine::Vector2;
using uikit::RectTransform;

namespace {

constexpr float kSize = 140;
constexpr float kGap = 24;
const Color kButtonColor = Color::FromBytes(255, 255, 255, 240);

uikit::Button* AddRoundButton(RectTransform* rect) {
    auto* image = rect->gameObject()->AddComponent<uikit::Image>();
    image->shape = render::SpriteShape::Circle;
    image->color = kButtonColor;
    return rect->gameObject()->AddComponent<uikit::Button>();
}

RectTransform* AddContent(RectTransform* button, float inset) {
    RectTransform* rect = uikit::CreateUIObject("Icon", button);
    rect->Stretch(inset, inset, inset, inset);
    return rect;
}

void Paint(engine::Component* graphic) {
    graphic->gameObject()->AddComponent<PaletteHelper>()->colorTypes = PaletteHelper::ColorTypes::Button;
}

}  // namespace

MenuSettingsButton* BuildMenuSettingsButton(RectTransform* parent, Vector2 anchor, Vector2 position) {
    ENGINE_ASSERT(parent != nullptr, "BuildMenuSettingsButton needs the rectangle the gear sits in");
    engine::World& world = engine::World::Current();
    world.BeginWakeDeferral();
    RectTransform* root = uikit::CreateUIObject("MenuSettingsButton", parent);
    root->Place(anchor, {kSize, kSize}, position);
    auto* menu = root->gameObject()->AddComponent<MenuSettingsButton>();

    // The switch slides out to the gear's left; it is drawn first, so the gear stays on top.
    RectTransform* soundRect = uikit::CreateUIObject("SoundButton", root);
    // The offset is centre to centre: 140 + 24 = 164 to the left, which leaves 24 between the two
    // discs.
    soundRect->Place({0.5f, 0.5f}, {kSize, kSize}, {-(kSize + kGap), 0});
    menu->soundBtn = AddRoundButton(soundRect);
    // An inset of 32 on each side leaves the note 140 - 64 = 76 across.
    auto* note = AddContent(soundRect, 32)->gameObject()->AddComponent<uikit::Image>();
    // Presses must reach the round button under the note.
    note->raycastTarget = false;
    note->preserveAspect = true;
    Paint(note);
    // Set here because the fallback in Start would take the Image on the button object itself,
    // which is the white disc and not the note.
    menu->soundImg = note;
    menu->soundOnSpr = MusicOnSprite();
    menu->soundOffSpr = MusicOffSprite();
    auto* pop = soundRect->gameObject()->AddComponent<Zentro::UIKit::PresenterScale>();
    pop->m_Delta = {-1, -1, -1};
    pop->m_TimeShow = 0.3f;
    pop->m_TimeHide = 0.2f;
    pop->m_EaseTypeShow = tween::Ease::OutBack;
    pop->m_EaseTypeHide = tween::Ease::InBack;
    menu->showSettingsPresenter = pop;

    RectTransform* gearRect = uikit::CreateUIObject("Gear", root);
    gearRect->Stretch();
    menu->settingsBtn = AddRoundButton(gearRect);
    RectTransform* gear = AddContent(gearRect, 30);
    auto* icon = gear->gameObject()->AddComponent<uikit::IconImage>();
    icon->icon = uikit::Icon::Gear;
    Paint(icon);
    // Only the inner icon is handed over, so the turn leaves the round button and the music switch
    // beside it still.
    menu->gearIcon = gear->transform();
    world.EndWakeDeferral();
    return menu;
}
