/*
 * Builds the gear and its panel in code and fills in the handles that UISettings works with.
 * BuildSettingsPanel makes the root at the parent's top right corner, BuildPanel hangs the
 * background, mask and button list from it, and the two list buttons and the gear follow. The
 * panel's height is computed from the number of buttons, so the count, the buttons built and the
 * buttons vector have to agree. Everything is wired inside one wake deferral, so that UISettings
 * starts with its handles set.
 */
#include <string>

#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "render/ui/Button.h"
#include "render/ui/IconImage.h"
#include "render/ui/Image.h"
#include "render/ui/Label.h"
#include "render/ui/LayoutGroup.h"
#include "render/ui/UIObjects.h"
#include "themes/PaletteHelper.h"
#include "render/ui/UIGroup.h"
#include "ui/presenters/PresenterFadeCanvasGroup.h"
#include "ui/screens/MenuSettingsButton.h"
#include "ui/screens/UISettings.h"

using engine::Color;
using engine::Vector2;
using uikit::RectTransform;

namespace {

constexpr float kGearSize = 140;
constexpr float kButtonSize = 124;
constexpr float kSpacing = 22;
const Color kPanelColor = Color::FromBytes(12, 16, 34, 170);
const Color kButtonColor = Color::FromBytes(255, 255, 255, 240);
const Color kIdColor = Color::FromBytes(12, 16, 34, 200);

// Leaves the graphic's colour to the theme, which is why the callers set no colour of their own on
// what they paint.
void Paint(engine::Component* graphic, PaletteHelper::ColorTypes type) {
    graphic->gameObject()->AddComponent<PaletteHelper>()->colorTypes = type;
}

uikit::Button* AddRoundButton(RectTransform* rect, Color color) {
    auto* image = rect->gameObject()->AddComponent<uikit::Image>();
    image->shape = render::SpriteShape::Circle;
    image->color = color;
    return rect->gameObject()->AddComponent<uikit::Button>();
}

// The inset is taken off on all four sides, so the content of a 124 button with an inset of 28 is
// 68 across.
RectTransform* AddContent(RectTransform* button, float inset) {
    RectTransform* rect = uikit::CreateUIObject("Icon", button);
    rect->Stretch(inset, inset, inset, inset);
    return rect;
}

uikit::Button* BuildGear(RectTransform* root) {
    RectTransform* rect = uikit::CreateUIObject("SettingsButton", root);
    rect->Stretch();
    uikit::Button* button = AddRoundButton(rect, kButtonColor);
    auto* icon = AddContent(rect, 30)->gameObject()->AddComponent<uikit::IconImage>();
    icon->icon = uikit::Icon::Gear;
    Paint(icon, PaletteHelper::ColorTypes::Button);
    return button;
}

uikit::Button* BuildSoundSwitch(UISettings* settings, RectTransform* list) {
    RectTransform* rect = uikit::CreateUIObject("SoundSwitch", list);
    // Only the size is set here, since the vertical layout of the list decides the position.
    rect->sizeDelta = {kButtonSize, kButtonSize};
    uikit::Button* button = AddRoundButton(rect, kButtonColor);
    // UISettings puts the on or off sprite on the last image it finds under the switch, which is
    // this one. An image added after it would receive the sprite instead. No texture is set here,
    // as Start chooses it from the current music state.
    auto* note = AddContent(rect, 28)->gameObject()->AddComponent<uikit::Image>();
    // The icon lets presses through to the round button beneath it.
    note->raycastTarget = false;
    note->preserveAspect = true;
    Paint(note, PaletteHelper::ColorTypes::Button);
    settings->soundOn = MusicOnSprite();
    settings->soundOff = MusicOffSprite();
    return button;
}

uikit::Button* BuildUserIdButton(UISettings* settings, RectTransform* list) {
    RectTransform* rect = uikit::CreateUIObject("UserIdButton", list);
    rect->sizeDelta = {kButtonSize, kButtonSize};
    uikit::Button* button = AddRoundButton(rect, kButtonColor);
    auto* text = AddContent(rect, 18)->gameObject()->AddComponent<uikit::Label>();
    text->text = "ID";
    text->fontSize = 46;
    text->bold = true;
    Paint(text, PaletteHelper::ColorTypes::Button);
    // The id shows beside its button while the panel is open.
    RectTransform* idRect = uikit::CreateUIObject("UserIdLabel", rect);
    // The label hangs on the button's left edge, and the negative x carries it out to the left,
    // clear of the panel.
    idRect->Place({0.0f, 0.5f}, {700, 84}, {-720, 0});
    auto* backdrop = idRect->gameObject()->AddComponent<uikit::Image>();
    backdrop->shape = render::SpriteShape::RoundedRect;
    backdrop->cornerRadius = 42;
    backdrop->color = kIdColor;
    backdrop->raycastTarget = false;
    RectTransform* textRect = uikit::CreateUIObject("Text", idRect);
    textRect->Stretch(24, 6, 24, 6);
    // The handle points at the text and not at the plate behind it, so UISettings switches just
    // the text on and off; the plate is hidden by the group's alpha.
    settings->userIdLabel = textRect->gameObject()->AddComponent<uikit::Label>();
    settings->userIdLabel->fontSize = 30;
    settings->userIdLabel->autoShrink = true;
    settings->userIdLabel->wrap = false;
    auto* group = idRect->gameObject()->AddComponent<uikit::UIGroup>();
    // The group covers plate and text and starts transparent, so nothing shows until the presenter
    // fades it in.
    group->alpha = 0.0f;
    auto* fade = idRect->gameObject()->AddComponent<Zentro::UIKit::PresenterFadeCanvasGroup>();
    fade->canvasGroup = group;
    fade->m_TimeShow = 0.3f;
    settings->userIdPresenter = fade;
    return button;
}

// The background unrolls from the gear downward: the mask is turned half a turn,
// since a vertical fill grows from the bottom.
RectTransform* BuildPanel(UISettings* settings, RectTransform* root, int buttonCount) {
    // Half the gear, then a button and a gap for each entry, then one closing gap: with two
    // buttons 70 + 146 * 2 + 22 = 384.
    float height = kGearSize * 0.5f + (kButtonSize + kSpacing) * static_cast<float>(buttonCount) + kSpacing;
    RectTransform* background = uikit::CreateUIObject("Background", root);
    background->Place({0.5f, 0.5f}, {kGearSize, height}, {0, 0});
    // With the pivot at the top edge, the background hangs down from the gear's centre, and its
    // first 70 lie behind the gear's lower half.
    background->pivot = {0.5f, 1.0f};
    RectTransform* maskRect = uikit::CreateUIObject("Mask", background);
    maskRect->Stretch();
    maskRect->transform()->SetLocalEulerAngles({0, 0, 180});
    settings->mask = maskRect->gameObject()->AddComponent<uikit::Image>();
    settings->mask->shape = render::SpriteShape::RoundedRect;
    settings->mask->cornerRadius = kGearSize * 0.5f;
    settings->mask->color = kPanelColor;
    settings->mask->fillMethod = render::FillMethod::Vertical;
    settings->mask->fillAmount = 0.0f;
    RectTransform* list = uikit::CreateUIObject("Back", background);
    // The top inset clears the gear's lower half and one gap, the bottom one leaves the closing
    // gap. For two buttons 384 - 92 - 22 = 270 remains, exactly two buttons of 124 and the 22
    // between them.
    list->Stretch(0, kSpacing, 0, kGearSize * 0.5f + kSpacing);
    auto* layout = list->gameObject()->AddComponent<uikit::VerticalLayout>();
    layout->spacing = kSpacing;
    layout->childAlignment = uikit::ChildAlignment::UpperCenter;
    settings->back = list;
    return list;
}

}  // namespace

UISettings* BuildSettingsPanel(RectTransform* parent) {
    ENGINE_ASSERT(parent != nullptr, "BuildSettingsPanel needs the rectangle the gear sits in");
    engine::World& world = engine::World::Current();
    world.BeginWakeDeferral();
    RectTransform* root = uikit::CreateUIObject("UISettings", parent);
    root->Place({1.0f, 1.0f}, {kGearSize, kGearSize}, {-40, -40});
    auto* settings = root->gameObject()->AddComponent<UISettings>();
    settings->settingsRT = root;
    // The 2 is the number of buttons added to the list below. Another button needs a higher count
    // here, or the list will not fit its background.
    RectTransform* list = BuildPanel(settings, root, 2);
    settings->soundSwitch = BuildSoundSwitch(settings, list);
    uikit::Button* userId = BuildUserIdButton(settings, list);
    settings->userIdBtn = userId;
    // The order sets the animation: buttons pop in from first to last and leave from last to
    // first. A button left out of this list would be neither scaled nor punched.
    settings->buttons = {settings->soundSwitch, userId};
    // Drawn last, so the gear stays on top of the unrolling panel.
    settings->settingsBtn = BuildGear(root);
    world.EndWakeDeferral();
    return settings;
}
