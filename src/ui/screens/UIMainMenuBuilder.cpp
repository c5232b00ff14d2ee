/*
 * Builds the main menu's object tree in code and stores its labels, buttons and presenter in the
 * UIMainMenu component. Small helpers add images, labels and palette colouring, and one function
 * builds each block of the screen. The whole build runs with waking deferred, because the menu
 * attaches its click handlers when it wakes and skips buttons that aren't set yet.
 */
#include <string>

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
#include "ui/presenters/PresenterFadeCanvasGroup.h"
#include "ui/screens/UIButtonBlink.h"
#include "ui/screens/UIMainMenu.h"
#include "ui/screens/UISettings.h"

using engine::Color;
using engine::Vector2;
using uikit::RectTransform;

namespace {

const Color kCardColor = Color::FromBytes(12, 16, 34, 150);
const Color kButtonText = Color::FromBytes(34, 30, 44);
const Color kRoundButton = Color::FromBytes(255, 255, 255, 235);

// Attaches a PaletteHelper that ties the graphic to a colour role of the theme. Graphics that
// aren't passed through here, such as the card and the play button's text, keep the fixed colours
// given at build time.
void Paint(engine::Component* graphic, PaletteHelper::ColorTypes type) {
    graphic->gameObject()->AddComponent<PaletteHelper>()->colorTypes = type;
}

uikit::Image* AddImage(RectTransform* rect, Color color, render::SpriteShape shape, float corner = 0) {
    auto* image = rect->gameObject()->AddComponent<uikit::Image>();
    image->color = color;
    image->shape = shape;
    image->cornerRadius = corner;
    return image;
}

// Text is kept on one line and set to shrink to its box, since scores and level numbers grow in
// length while the boxes are fixed.
uikit::Label* AddLabel(RectTransform* parent, const char* name, float size, bool bold, Vector2 anchor, Vector2 box,
                       Vector2 position) {
    RectTransform* rect = uikit::CreateUIObject(name, parent);
    rect->Place(anchor, box, position);
    auto* label = rect->gameObject()->AddComponent<uikit::Label>();
    label->fontSize = size;
    label->bold = bold;
    label->autoShrink = true;
    label->wrap = false;
    return label;
}

// The title keeps to the top band, above the spawn line's ring, and the card sits
// below the next-figure frame: the menu's texts never cross the field's rings.
void BuildTitle(RectTransform* root) {
    // Anchored to the middle of the top edge, so the negative offset moves it down and it keeps
    // its distance from the top on taller screens.
    uikit::Label* title = AddLabel(root, "Title", 112, true, {0.5f, 1.0f}, {700, 150}, {0, -110});
    title->text = "TURNSTACK";
    Paint(title, PaletteHelper::ColorTypes::Main);
    uikit::Label* tagline = AddLabel(root, "Tagline", 42, false, {0.5f, 1.0f}, {900, 60}, {0, -270});
    tagline->text = "Turn, flip and drop. Clear the layers.";
    tagline->color.a = 0.85f;
}

void BuildScoreCard(UIMainMenu* menu, RectTransform* root) {
    RectTransform* card = uikit::CreateUIObject("ScoreCard", root);
    card->Place({0.5f, 1.0f}, {760, 250}, {0, -640});
    // The card is only a backing for the two texts, so it takes no presses.
    AddImage(card, kCardColor, render::SpriteShape::RoundedRect, 56)->raycastTarget = false;
    menu->textFieldScoreBest = AddLabel(card, "ScoreBest", 68, true, {0.5f, 1.0f}, {700, 100}, {0, -34});
    menu->textFieldScore = AddLabel(card, "ScoreLast", 48, false, {0.5f, 0.0f}, {700, 80}, {0, 38});
    Paint(menu->textFieldScoreBest.get(), PaletteHelper::ColorTypes::Button);
    // Fills both labels through the menu's own method, so the prefixes are right from the start.
    // It must follow the two assignments above, because SetScore skips labels that aren't set.
    menu->SetScore(0, 0);
}

uikit::Button* BuildPlayButton(UIMainMenu* menu, RectTransform* root) {
    RectTransform* rect = uikit::CreateUIObject("ButtonPlayClassic", root);
    rect->Place({0.5f, 0.0f}, {780, 220}, {0, 330});
    // A corner radius of 110 is half of the 220 height, which rounds the ends into full half
    // circles; change the two together.
    Paint(AddImage(rect, Color::white(), render::SpriteShape::RoundedRect, 110), PaletteHelper::ColorTypes::Button);
    auto* button = rect->gameObject()->AddComponent<uikit::Button>();
    RectTransform* iconRect = uikit::CreateUIObject("Icon", rect);
    iconRect->Place({0.0f, 0.5f}, {110, 110}, {70, 0});
    auto* icon = iconRect->gameObject()->AddComponent<uikit::IconImage>();
    icon->icon = uikit::Icon::Play;
    icon->color = kButtonText;
    menu->progressLevelCurrent = AddLabel(rect, "Level", 76, true, {1.0f, 0.5f}, {540, 150}, {-50, 0});
    menu->progressLevelCurrent->color = kButtonText;
    // A first text until the real level is set. The label has to be assigned before this, or
    // SetLevel does nothing.
    menu->SetLevel(1);
    AddButtonBlink(rect);
    return button;
}

// Builds one of the side buttons: a fixed pale disc whose icon, not the disc, takes the theme
// colour. The button component exists even while the object is inactive, so the menu can wire it
// on waking.
uikit::Button* BuildRoundButton(RectTransform* root, const char* name, uikit::Icon icon, Vector2 position) {
    RectTransform* rect = uikit::CreateUIObject(name, root);
    rect->Place({0.5f, 0.0f}, {170, 170}, position);
    AddImage(rect, kRoundButton, render::SpriteShape::Circle);
    auto* button = rect->gameObject()->AddComponent<uikit::Button>();
    RectTransform* iconRect = uikit::CreateUIObject("Icon", rect);
    // 40 off each side of the 170 disc leaves an icon 90 across.
    iconRect->Stretch(40, 40, 40, 40);
    auto* image = iconRect->gameObject()->AddComponent<uikit::IconImage>();
    image->icon = icon;
    Paint(image, PaletteHelper::ColorTypes::Button);
    // Hidden until the screen it opens exists.
    rect->gameObject()->SetActive(false);
    return button;
}

// The sticker is a child of the store button, so it moves with that button and can't be seen while
// the button is hidden. Its offset pushes it out past the top right corner.
engine::GameObject* BuildNewThemeSticker(RectTransform* storeButton) {
    RectTransform* rect = uikit::CreateUIObject("StickerNewTheme", storeButton);
    rect->Place({1.0f, 1.0f}, {110, 56}, {20, 10});
    // It overlaps the button's corner, so presses are left to the button below. The radius of 28
    // is half of the 56 height, which gives round ends.
    AddImage(rect, Color::FromBytes(232, 84, 78), render::SpriteShape::RoundedRect, 28)->raycastTarget = false;
    uikit::Label* text = AddLabel(rect, "Text", 30, true, {0.5f, 0.5f}, {100, 50}, {});
    text->text = "NEW";
    rect->gameObject()->SetActive(false);
    return rect->gameObject();
}

}  // namespace

UIMainMenu* BuildMainMenuScreen(RectTransform* parent) {
    ENGINE_ASSERT(parent != nullptr, "BuildMainMenuScreen needs the rectangle the screen fills");
    engine::World& world = engine::World::Current();
    // The menu wires its buttons when it wakes, so it wakes once they all exist.
    world.BeginWakeDeferral();
    RectTransform* root = uikit::CreateUIObject("UIMainMenu", parent);
    root->Stretch();
    auto* menu = root->gameObject()->AddComponent<UIMainMenu>();
    // The fade works on this group's alpha, so the whole menu fades as one and its parts need no
    // fades of their own.
    auto* group = root->gameObject()->AddComponent<uikit::UIGroup>();
    auto* fade = root->gameObject()->AddComponent<Zentro::UIKit::PresenterFadeCanvasGroup>();
    fade->canvasGroup = group;
    fade->m_TimeShow = 0.4f;
    fade->m_TimeHide = 0.25f;
    fade->m_EaseTypeShow = tween::Ease::OutCubic;
    fade->m_EaseTypeHide = tween::Ease::InCubic;
    // With this set, the menu doesn't fall back to the presenter that appears at once. The buttons
    // come on when its 0.4 second fade in has finished.
    menu->presenter = fade;
    BuildTitle(root);
    BuildScoreCard(menu, root);
    menu->buttonPlayClassic = BuildPlayButton(menu, root);
    menu->buttonLeaderboard = BuildRoundButton(root, "ButtonLeaderboard", uikit::Icon::Trophy, {-300, 105});
    menu->buttonStore = BuildRoundButton(root, "ButtonStore", uikit::Icon::Star, {300, 105});
    // The sticker needs the store button's rectangle, so this line has to come after the button is
    // built and stored.
    menu->uiStickerNewTheme = BuildNewThemeSticker(menu->buttonStore->GetComponent<RectTransform>());
    BuildSettingsPanel(root);
    root->gameObject()->SetActive(false);
    // Ends the deferral begun above, once the three button handles are set and the root is
    // inactive. The two calls form a pair, so don't add a return between them.
    world.EndWakeDeferral();
    return menu;
}
