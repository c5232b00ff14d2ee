#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "render/Texture.h"
#include "render/ui/Image.h"
#include "render/ui/Label.h"
#include "render/ui/UIGroup.h"
#include "render/ui/UIObjects.h"
#include "ui/screens/HandPicture.h"
#include "ui/screens/UIFtue.h"

using engine::Color;
using engine::Vector2;
using uikit::RectTransform;

namespace {

constexpr float kHandSize = 230;
// The fingertip in the hand picture's unit square; the hand is pinned there.
constexpr Vector2 kFingertip{0.42f, 0.95f};
const Color kCaptionCard = Color::FromBytes(12, 16, 34, 190);

// Drawn once per process: every game scene builds the overlay again, and nothing
// paints on the picture once it is made.
const render::TexturePtr& HandSprite() {
    static const render::TexturePtr sprite = RasteriseHandPicture();
    return sprite;
}

// The captions take the head-up display's band, empty during the tutorial: lower
// down they would hide the figure hovering at the spawn line, the one they are about.
uikit::UIGroup* BuildCaption(RectTransform* root, const char* name, const char* text) {
    RectTransform* rect = uikit::CreateUIObject(name, root);
    rect->Place({0.5f, 1.0f}, {900, 170}, {0, -50});
    auto* group = rect->gameObject()->AddComponent<uikit::UIGroup>();
    group->alpha = 0.0f;
    auto* card = rect->gameObject()->AddComponent<uikit::Image>();
    card->shape = render::SpriteShape::RoundedRect;
    card->cornerRadius = 60;
    card->color = kCaptionCard;
    RectTransform* textRect = uikit::CreateUIObject("Text", rect);
    textRect->Stretch(40, 10, 40, 10);
    auto* label = textRect->gameObject()->AddComponent<uikit::Label>();
    label->text = text;
    label->fontSize = 64;
    label->bold = true;
    label->autoShrink = true;
    return group;
}

RectTransform* Marker(RectTransform* root, const char* name, Vector2 position) {
    RectTransform* rect = uikit::CreateUIObject(name, root);
    rect->Place({0.5f, 0.5f}, {10, 10}, position);
    return rect;
}

void BuildHand(UIFtue* ftue, RectTransform* root) {
    RectTransform* container = uikit::CreateUIObject("HandContainer", root);
    container->Place({0.5f, 0.5f}, {10, 10}, {});
    RectTransform* handRect = uikit::CreateUIObject("Hand", container);
    handRect->anchorMin = handRect->anchorMax = {0.5f, 0.5f};
    handRect->pivot = kFingertip;
    handRect->sizeDelta = {kHandSize, kHandSize};
    auto* image = handRect->gameObject()->AddComponent<uikit::Image>();
    image->texture = HandSprite();
    image->color.a = 0.0f;
    ftue->handContainer = container;
    ftue->hand = handRect->transform();
    ftue->handImage = image;
}

}  // namespace

UIFtue* BuildFtueOverlay(RectTransform* parent) {
    ENGINE_ASSERT(parent != nullptr, "BuildFtueOverlay needs the rectangle the overlay fills");
    engine::World& world = engine::World::Current();
    world.BeginWakeDeferral();
    RectTransform* root = uikit::CreateUIObject("UIFtue", parent);
    root->Stretch();
    auto* ftue = root->gameObject()->AddComponent<UIFtue>();
    // The overlay only shows; the swipes it teaches go to the game.
    auto* group = root->gameObject()->AddComponent<uikit::UIGroup>();
    group->interactable = false;
    group->blocksRaycasts = false;
    ftue->drop = BuildCaption(root, "Drop", "TAP TO DROP THE FIGURE");
    ftue->rotateClockwise = BuildCaption(root, "RotateClockwise", "SWIPE RIGHT TO TURN IT");
    ftue->rotateClockwiseR = BuildCaption(root, "RotateClockwiseR", "SWIPE LEFT TO TURN IT BACK");
    ftue->flip = BuildCaption(root, "Flip", "SWIPE UP TO FLIP IT");
    ftue->dropStart = Marker(root, "DropStart", {0, 40});
    ftue->dropEnd = Marker(root, "DropEnd", {0, -160});
    ftue->rotateClockwiseStart = Marker(root, "RotateClockwiseStart", {-260, -80});
    ftue->rotateClockwiseEnd = Marker(root, "RotateClockwiseEnd", {260, -80});
    ftue->rotateClockwiseRStart = Marker(root, "RotateClockwiseRStart", {260, -80});
    ftue->rotateClockwiseREnd = Marker(root, "RotateClockwiseREnd", {-260, -80});
    ftue->flipStart = Marker(root, "FlipStart", {0, -320});
    ftue->flipEnd = Marker(root, "FlipEnd", {0, 80});
    BuildHand(ftue, root);
    world.EndWakeDeferral();
    return ftue;
}
