#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/math/Mathf.h"
#include "render/Texture.h"
#include "render/ui/Image.h"
#include "render/ui/Label.h"
#include "render/ui/UIGroup.h"
#include "render/ui/UIObjects.h"
#include "ui/screens/UIFtue.h"

using engine::Color;
using engine::Vector2;
using uikit::RectTransform;

namespace {

constexpr int kHandPixels = 192;
constexpr float kHandSize = 230;
// The fingertip in the hand picture's unit square; the hand is pinned there.
constexpr Vector2 kFingertip{0.42f, 0.95f};
const Color kCaptionCard = Color::FromBytes(12, 16, 34, 190);
const Color kOutline = Color::FromBytes(34, 30, 44);

float RoundBox(Vector2 p, Vector2 min, Vector2 max, float radius) {
    Vector2 centre{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
    Vector2 half{(max.x - min.x) * 0.5f - radius, (max.y - min.y) * 0.5f - radius};
    float qx = std::fabs(p.x - centre.x) - half.x;
    float qy = std::fabs(p.y - centre.y) - half.y;
    float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Capsule(Vector2 p, Vector2 a, Vector2 b, float radius) {
    Vector2 pa = p - a, ba = b - a;
    float h = engine::Mathf::Clamp01((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y));
    return (pa - ba * h).magnitude() - radius;
}

// Signed distance to a pointing hand in the unit square: index finger up, the
// others folded into the palm, the thumb out to the left.
float HandDistance(Vector2 p) {
    float d = RoundBox(p, {0.33f, 0.40f}, {0.51f, 0.97f}, 0.09f);
    d = std::min(d, RoundBox(p, {0.30f, 0.04f}, {0.86f, 0.56f}, 0.15f));
    d = std::min(d, Capsule(p, {0.36f, 0.34f}, {0.16f, 0.56f}, 0.075f));
    d = std::min(d, Capsule(p, {0.60f, 0.46f}, {0.60f, 0.58f}, 0.075f));
    d = std::min(d, Capsule(p, {0.75f, 0.44f}, {0.75f, 0.54f}, 0.07f));
    return d;
}

// The boxes holding the parts of the hand above, in its order (a capsule's segment
// grown by its radius). The distance to a part is never below the distance to its box.
struct PartBox {
    Vector2 min;
    Vector2 max;
};
constexpr PartBox kHandParts[] = {
    {{0.33f, 0.40f}, {0.51f, 0.97f}}, {{0.30f, 0.04f}, {0.86f, 0.56f}},   {{0.085f, 0.265f}, {0.435f, 0.635f}},
    {{0.525f, 0.385f}, {0.675f, 0.655f}}, {{0.68f, 0.37f}, {0.82f, 0.61f}},
};

// The pixels of a row that need the distance: beyond them every part of the hand is
// more than a pixel away, where the picture is fully transparent outline colour.
void RowSpan(float y, float pixel, int& first, int& last) {
    const float margin = 2.0f * pixel;
    float left = 2.0f;
    float right = -1.0f;
    for (const PartBox& part : kHandParts) {
        if (y < part.min.y - margin || y > part.max.y + margin) continue;
        left = std::min(left, part.min.x - margin);
        right = std::max(right, part.max.x + margin);
    }
    first = std::max(0, static_cast<int>(left / pixel));
    last = right < left ? -1 : std::min(kHandPixels - 1, static_cast<int>(right / pixel) + 1);
}

void ShadePixel(float d, float pixel, uint8_t* out) {
    const float outline = 0.028f;
    float alpha = engine::Mathf::Clamp01(0.5f - d / pixel);
    float inner = engine::Mathf::Clamp01(0.5f - (d + outline) / pixel);
    Color c = Color::Lerp(kOutline, Color::white(), inner);
    out[0] = static_cast<uint8_t>(c.r * 255.0f + 0.5f);
    out[1] = static_cast<uint8_t>(c.g * 255.0f + 0.5f);
    out[2] = static_cast<uint8_t>(c.b * 255.0f + 0.5f);
    out[3] = static_cast<uint8_t>(alpha * 255.0f + 0.5f);
}

// A white hand with a dark outline, readable over any theme.
render::TexturePtr RasteriseHand() {
    std::vector<uint8_t> rgba(kHandPixels * kHandPixels * 4);
    const float pixel = 1.0f / kHandPixels;
    uint8_t empty[4];
    ShadePixel(1.0f, pixel, empty);
    for (int y = 0; y < kHandPixels; ++y) {
        const float py = (y + 0.5f) * pixel;
        int first = 0;
        int last = -1;
        RowSpan(py, pixel, first, last);
        for (int x = 0; x < kHandPixels; ++x) {
            uint8_t* out = &rgba[(y * kHandPixels + x) * 4];
            if (x < first || x > last) {
                std::copy(empty, empty + 4, out);
            } else {
                ShadePixel(HandDistance({(x + 0.5f) * pixel, py}), pixel, out);
            }
        }
    }
    return std::make_shared<render::Texture>(kHandPixels, kHandPixels, std::move(rgba));
}

// Drawn once per process: every game scene builds the overlay again, and nothing
// paints on the picture once it is made.
const render::TexturePtr& HandSprite() {
    static const render::TexturePtr sprite = RasteriseHand();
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
