/*
 * Builds the chest screen's object tree in code and hands each part the screen needs to the
 * UIChest component through its public handles. BuildChestScreen makes the root and the component,
 * then runs one builder per layer, from the backdrop up to the white flash. Those layers are
 * siblings under the root, so each fades through a group or presenter of its own. The single chest
 * image comes last, because it hangs under a spot that the progress panel creates. No click
 * handlers are attached here; the buttons are only created and handed over.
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
#include "ui/presenters/PresenterFadeGraphic.h"
#include "ui/screens/ChestPicture.h"
#include "ui/screens/UIChest.h"

using engine::Color;
using engine::Vector2;
using uikit::RectTransform;

namespace {

// The chest picture's own size; each spot scales it.
constexpr Vector2 kChestSize{560, 480};
// Halves the 560 by 480 picture to 280 by 240 on the progress panel; the large spot is left at its
// default scale.
constexpr float kSmallChestScale = 0.5f;
const Color kCardColor = Color::FromBytes(30, 36, 58, 235);
const Color kTrackColor = Color::FromBytes(14, 18, 32, 255);
const Color kButtonText = Color::FromBytes(34, 30, 44);

// Puts a PaletteHelper on the graphic's own object with the palette role and alpha to use. Images
// painted this way are created white, while texts that must stay dark on a coloured button take
// kButtonText directly instead.
void Paint(engine::Component* graphic, PaletteHelper::ColorTypes type, float alpha = 1.0f) {
    auto* helper = graphic->gameObject()->AddComponent<PaletteHelper>();
    helper->colorTypes = type;
    helper->alpha = alpha;
}

// A corner of 0 leaves the component's default shape. Callers that want round ends pass half the
// height, for example 32 for the 64 high track or 85 for the 170 high collect button.
uikit::Image* AddImage(RectTransform* rect, Color color, float corner = 0) {
    auto* image = rect->gameObject()->AddComponent<uikit::Image>();
    image->color = color;
    if (corner > 0) {
        image->shape = render::SpriteShape::RoundedRect;
        image->cornerRadius = corner;
    }
    return image;
}

// The position is an offset from the anchor point in the parent, with y growing upwards: anchor
// {0.5, 1} with y -90 lies below the top edge, anchor {0.5, 0} with y 95 above the bottom one.
uikit::Label* AddLabel(RectTransform* parent, const char* name, const std::string& text, float size, bool bold,
                       Vector2 anchor, Vector2 boxSize, Vector2 position) {
    RectTransform* rect = uikit::CreateUIObject(name, parent);
    rect->Place(anchor, boxSize, position);
    auto* label = rect->gameObject()->AddComponent<uikit::Label>();
    label->text = text;
    label->fontSize = size;
    label->bold = bold;
    label->autoShrink = true;
    return label;
}

// The presenter works on the UIGroup added to the same object, so a rectangle should get only one
// such fade. Showing eases out and hiding eases in.
Zentro::UIKit::PresenterFadeCanvasGroup* AddFade(RectTransform* rect, float showTime, float hideTime) {
    auto* group = rect->gameObject()->AddComponent<uikit::UIGroup>();
    auto* fade = rect->gameObject()->AddComponent<Zentro::UIKit::PresenterFadeCanvasGroup>();
    fade->canvasGroup = group;
    fade->m_TimeShow = showTime;
    fade->m_TimeHide = hideTime;
    fade->m_EaseTypeShow = tween::Ease::OutCubic;
    fade->m_EaseTypeHide = tween::Ease::InCubic;
    return fade;
}

void BuildBackdrop(UIChest* chest, RectTransform* root) {
    RectTransform* backdrop = uikit::CreateUIObject("Backdrop", root);
    backdrop->Stretch();
    // Takes the presses, so nothing under the chest reacts while it is up.
    AddImage(backdrop, Color::FromBytes(8, 10, 22, 205));
    // The group sits on the backdrop and not on the root, so this fade leaves the panels to their
    // own presenters.
    chest->presenter = AddFade(backdrop, 0.4f, 0.4f);
}

// Must run before BuildChestImage, which uses the small spot made here as its parent.
void BuildProgressPanel(UIChest* chest, RectTransform* root) {
    RectTransform* panel = uikit::CreateUIObject("ProgressPanel", root);
    panel->Place({0.5f, 0.5f}, {900, 760}, {0, -40});
    chest->panelProgress = panel;
    chest->presenterProgress = AddFade(panel, 0.3f, 0.25f);
    AddImage(panel, kCardColor, 56);

    Paint(AddLabel(panel, "Title", "CHEST", 72, true, {0.5f, 1}, {800, 110}, {0, -90}),
          PaletteHelper::ColorTypes::Main);

    RectTransform* spot = uikit::CreateUIObject("ChestSpotSmall", panel);
    spot->Place({0.5f, 0.5f}, kChestSize, {0, 40});
    // The scale belongs to the spot, not to the picture, so the chest image can keep its full size
    // and take its scale from whichever spot holds it.
    spot->transform()->SetLocalScale(engine::Vector3::one() * kSmallChestScale);
    chest->smallChestRT = spot;

    RectTransform* track = uikit::CreateUIObject("ProgressTrack", panel);
    track->Place({0.5f, 0}, {740, 64}, {0, 210});
    AddImage(track, kTrackColor, 32);
    RectTransform* fillRect = uikit::CreateUIObject("ProgressFill", track);
    // An inset of 8 on each side leaves 724 by 48 of the 740 by 64 track, so the fill's corner
    // radius of 24 is again half its height.
    fillRect->Stretch(8, 8, 8, 8);
    uikit::Image* fill = AddImage(fillRect, Color::white(), 24);
    fill->fillMethod = render::FillMethod::Horizontal;
    fill->fillAmount = 0;
    Paint(fill, PaletteHelper::ColorTypes::Button);
    chest->imageProgress = fill;

    uikit::Label* score = AddLabel(panel, "ScoreText", "+0", 84, true, {0.5f, 0}, {800, 110}, {0, 95});
    Paint(score, PaletteHelper::ColorTypes::Button);
    chest->progressTextField = score;
}

// Adds the button without any graphic; both callers put an image on the same object afterwards.
// The position is measured from the parent's centre.
uikit::Button* AddButton(RectTransform* parent, const char* name, Vector2 size, Vector2 position) {
    RectTransform* rect = uikit::CreateUIObject(name, parent);
    rect->Place({0.5f, 0.5f}, size, position);
    return rect->gameObject()->AddComponent<uikit::Button>();
}

void BuildCollectPanel(UIChest* chest, RectTransform* root) {
    RectTransform* panel = uikit::CreateUIObject("CollectPanel", root);
    panel->Stretch();
    chest->panelCollect = panel;
    chest->presenterCollect = AddFade(panel, 0.35f, 0.3f);

    Paint(AddLabel(panel, "Title", "YOUR CHEST IS READY!", 76, true, {0.5f, 0.5f}, {960, 120}, {0, 560}),
          PaletteHelper::ColorTypes::Main);

    // A soft halo of the theme's accent: two faint discs read as a glow.
    for (Vector2 ring : {Vector2{720, 0.08f}, Vector2{540, 0.1f}}) {
        RectTransform* glow = uikit::CreateUIObject("Glow", panel);
        // ring.x is the diameter and ring.y the alpha. Where the discs overlap, the two alphas add
        // up to about 0.17 (1 - 0.92 * 0.9), against 0.08 in the outer rim. Both share the large
        // chest spot's centre.
        glow->Place({0.5f, 0.5f}, {ring.x, ring.x}, {0, 170});
        uikit::Image* halo = AddImage(glow, Color::white());
        halo->shape = render::SpriteShape::Circle;
        halo->raycastTarget = false;
        Paint(halo, PaletteHelper::ColorTypes::Button, ring.y);
    }

    RectTransform* spot = uikit::CreateUIObject("ChestSpotBig", panel);
    // Same size as the small spot but unscaled. It starts empty, since the chest image is first
    // placed under the small one.
    spot->Place({0.5f, 0.5f}, kChestSize, {0, 170});
    chest->bigChestRT = spot;

    uikit::Button* collect = AddButton(panel, "ButtonCollect", {640, 170}, {0, -330});
    Paint(AddImage(collect->GetComponent<RectTransform>(), Color::white(), 85), PaletteHelper::ColorTypes::Button);
    RectTransform* icon = uikit::CreateUIObject("VideoIcon", collect->GetComponent<RectTransform>());
    icon->Place({0, 0.5f}, {84, 84}, {100, 0});
    auto* play = icon->gameObject()->AddComponent<uikit::IconImage>();
    play->icon = uikit::Icon::Play;
    play->color = kButtonText;
    uikit::Label* open = AddLabel(collect->GetComponent<RectTransform>(), "Label", "OPEN", 70, true, {0.5f, 0.5f},
                                  {380, 120}, {40, 0});
    open->color = kButtonText;
    chest->buttonCollect = collect;

    uikit::Button* skip = AddButton(panel, "ButtonSkip", {520, 120}, {0, -540});
    // Alpha 0 makes the button look like bare text, while the image still covers the whole 520 by
    // 120 area for presses.
    AddImage(skip->GetComponent<RectTransform>(), Color::FromBytes(255, 255, 255, 0));
    Paint(AddLabel(skip->GetComponent<RectTransform>(), "Label", "NO, THANKS", 52, false, {0.5f, 0.5f}, {500, 100},
                   {0, 0}),
          PaletteHelper::ColorTypes::Main);
    chest->buttonSkip = skip;
}

void BuildCongratulation(UIChest* chest, RectTransform* root) {
    RectTransform* congrats = uikit::CreateUIObject("Congratulation", root);
    congrats->Stretch();
    auto* group = congrats->gameObject()->AddComponent<uikit::UIGroup>();
    // Hidden from the start, because this layer has no presenter; the screen gets the bare group
    // to control.
    group->SetShown(false);
    chest->congratsCanvasGroup = group;
    RectTransform* ribbon = uikit::CreateUIObject("Ribbon", congrats);
    ribbon->Place({0.5f, 0.5f}, {1000, 300}, {0, 420});
    Paint(AddImage(ribbon, Color::white(), 60), PaletteHelper::ColorTypes::Button);
    uikit::Label* title = AddLabel(ribbon, "Title", "NEW THEME!", 110, true, {0.5f, 0.5f}, {920, 150}, {0, 40});
    title->color = kButtonText;
    uikit::Label* note = AddLabel(ribbon, "Note", "Enjoy your new look", 52, false, {0.5f, 0.5f}, {920, 80}, {0, -70});
    note->color = kButtonText;
}

void BuildFlash(UIChest* chest, RectTransform* root) {
    RectTransform* flash = uikit::CreateUIObject("WhiteFlash", root);
    flash->Stretch();
    uikit::Image* white = AddImage(flash, Color::white());
    // The flash covers the whole screen, so without this it could take presses meant for the
    // buttons beneath it.
    white->raycastTarget = false;
    auto* fade = flash->gameObject()->AddComponent<Zentro::UIKit::PresenterFadeGraphic>();
    fade->m_Graphic = white;
    fade->m_FadeDefault = 1.0f;
    fade->m_TimeShow = 0.3f;
    fade->m_TimeHide = 0.6f;
    chest->whiteFade = fade;
    chest->whiteFadeRT = flash;
}

// Needs smallChestRT and a non-empty chestSprites: front() on an empty list is undefined. The
// image begins with the first look.
void BuildChestImage(UIChest* chest) {
    RectTransform* image = uikit::CreateUIObject("ChestImage", chest->smallChestRT.get());
    image->Place({0.5f, 0.5f}, kChestSize);
    chest->chestImgRT = image;
    chest->chestImage = ChestPicture::Create(image, chest->chestSprites.front());
}

}  // namespace

UIChest* BuildChestScreen(RectTransform* parent) {
    ENGINE_ASSERT(parent != nullptr, "BuildChestScreen needs the rectangle the screen fills");
    engine::World& world = engine::World::Current();
    // The screen reads its wiring when it wakes, so it wakes once everything is in place.
    world.BeginWakeDeferral();
    RectTransform* root = uikit::CreateUIObject("UIChest", parent);
    root->Stretch();
    auto* chest = root->gameObject()->AddComponent<UIChest>();
    chest->chestSprites = ChestPicture::DefaultLooks();
    // By the rule given at ThresholdFor, currentChest 0 and 1 both need 1500, 2 needs 3000, and 4
    // or more stay at 6000.
    chest->scoresForChests = {1500, 3000, 4500, 6000};
    BuildBackdrop(chest, root);
    BuildProgressPanel(chest, root);
    BuildCollectPanel(chest, root);
    BuildCongratulation(chest, root);
    BuildFlash(chest, root);
    BuildChestImage(chest);
    // Pairs with BeginWakeDeferral, so an early return added between the two would leave the
    // deferral open. Handles that the screen reads on waking must be set above this line.
    world.EndWakeDeferral();
    return chest;
}
