/*
 * Builds the pause screen's object tree in code and hands back its UIPauseMenu component with the
 * button and group handles filled in. BuildPauseMenuScreen creates the root and adds the backdrop,
 * title, two buttons and settings button in that order, leaning on AddLabel and BuildButton for
 * the repeated parts. Objects are created and wired inside one wake deferral, and the root is
 * switched off before that deferral ends.
 */
#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "render/ui/Button.h"
#include "render/ui/IconImage.h"
#include "render/ui/Image.h"
#include "render/ui/Label.h"
#include "render/ui/UIGroup.h"
#include "render/ui/UIObjects.h"
#include "themes/PaletteHelper.h"
#include "ui/screens/MenuSettingsButton.h"
#include "ui/screens/UIPauseMenu.h"

using engine::Color;
using engine::Vector2;
using uikit::RectTransform;

namespace {

const Color kBackdrop = Color::FromBytes(8, 10, 22, 190);
const Color kButtonText = Color::FromBytes(34, 30, 44);
const Color kSecondary = Color::FromBytes(255, 255, 255, 46);

// The size is an upper limit: the text stays on one line and shrinks to fit the box, so a longer
// caption gets smaller instead of wrapping.
uikit::Label* AddLabel(RectTransform* parent, const char* name, const char* text, float size, Vector2 anchor,
                       Vector2 box, Vector2 position) {
    RectTransform* rect = uikit::CreateUIObject(name, parent);
    rect->Place(anchor, box, position);
    auto* label = rect->gameObject()->AddComponent<uikit::Label>();
    label->text = text;
    label->fontSize = size;
    label->bold = true;
    label->autoShrink = true;
    label->wrap = false;
    return label;
}

// A primary button starts white and leaves its colour to a PaletteHelper, and it gets a play icon;
// a secondary one keeps the translucent kSecondary and has text alone.
uikit::Button* BuildButton(RectTransform* root, const char* name, const char* text, Vector2 size, Vector2 position,
                           bool primary) {
    RectTransform* rect = uikit::CreateUIObject(name, root);
    rect->Place({0.5f, 0.5f}, size, position);
    auto* image = rect->gameObject()->AddComponent<uikit::Image>();
    image->shape = render::SpriteShape::RoundedRect;
    // Half the height rounds the short ends into half circles: a 210 high button gets a radius of
    // 105.
    image->cornerRadius = size.y * 0.5f;
    image->color = primary ? Color::white() : kSecondary;
    if (primary) image->gameObject()->AddComponent<PaletteHelper>()->colorTypes = PaletteHelper::ColorTypes::Button;
    auto* button = rect->gameObject()->AddComponent<uikit::Button>();
    // The icon sits at the left end, so the caption of a primary button moves 40 to the right to
    // balance it.
    float textOffset = primary ? 40.0f : 0.0f;
    // The text box leaves 200 of the width and 50 of the height free, so 760 by 210 gives 560 by
    // 160. The button must be larger than that margin.
    uikit::Label* label = AddLabel(rect, "Text", text, primary ? 76.0f : 58.0f, {0.5f, 0.5f},
                                   {size.x - 200, size.y - 50}, {textOffset, 0});
    if (primary) {
        label->color = kButtonText;
        RectTransform* iconRect = uikit::CreateUIObject("Icon", rect);
        iconRect->Place({0.0f, 0.5f}, {100, 100}, {70, 0});
        auto* icon = iconRect->gameObject()->AddComponent<uikit::IconImage>();
        icon->icon = uikit::Icon::Play;
        icon->color = kButtonText;
    }
    return button;
}

}  // namespace

UIPauseMenu* BuildPauseMenuScreen(RectTransform* parent) {
    ENGINE_ASSERT(parent != nullptr, "BuildPauseMenuScreen needs the rectangle the screen fills");
    engine::World& world = engine::World::Current();
    // Keep the wiring of the menu's handles between this call and EndWakeDeferral, so its wake-up
    // is not let go while they are still empty.
    world.BeginWakeDeferral();
    RectTransform* root = uikit::CreateUIObject("UIPauseMenu", parent);
    root->Stretch();
    auto* menu = root->gameObject()->AddComponent<UIPauseMenu>();
    menu->canvasGroup = root->gameObject()->AddComponent<uikit::UIGroup>();
    RectTransform* backdrop = uikit::CreateUIObject("Backdrop", root);
    backdrop->Stretch();
    // Takes the presses, so the paused game underneath never sees them.
    backdrop->gameObject()->AddComponent<uikit::Image>()->color = kBackdrop;
    uikit::Label* title = AddLabel(root, "Title", "PAUSED", 136, {0.5f, 0.5f}, {900, 180}, {0, 430});
    title->gameObject()->AddComponent<PaletteHelper>()->colorTypes = PaletteHelper::ColorTypes::Main;
    menu->buttonResume = BuildButton(root, "ButtonResume", "RESUME", {760, 210}, {0, 90}, true);
    menu->buttonMainMenu = BuildButton(root, "ButtonMainMenu", "MAIN MENU", {620, 150}, {0, -170}, false);
    BuildMenuSettingsButton(root, {1.0f, 1.0f}, {-40, -40});
    // Done before the deferral ends, so the menu is already inactive when the held wake-ups are
    // released.
    root->gameObject()->SetActive(false);
    world.EndWakeDeferral();
    return menu;
}
