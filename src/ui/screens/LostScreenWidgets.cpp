/*
 * Assembles labels, icons and buttons from plain UI objects and hands back the pieces a screen
 * needs later. The larger builders call the smaller ones: WideButton uses Panel, Disc, IconIn,
 * Paint and Text, while RoundButton uses Disc and IconIn. Where shapes overlap, creation order
 * sets the depth, as later siblings draw on top. Labels made by Text and the face of a wide button
 * are bound to the theme through Paint; the other shapes keep the colours given here or by the
 * caller.
 */
#include "ui/screens/LostScreenWidgets.h"

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "render/ui/UIObjects.h"

namespace lostscreens {
namespace {

constexpr engine::Vector2 kShadowOffset{0.0f, -6.0f};

// Keeps a shadow label's text and size in step with the label it sits under, so the
// screens set only their own label.
class LabelShadow final : public engine::Component {
public:
    engine::Handle<uikit::Label> source;
    engine::Handle<uikit::Label> shadow;

protected:
    void LateUpdate() override {
        if (!source || !shadow) return;
        shadow->text = source->text;
        shadow->fontSize = source->fontSize;
        // The shadow fades with its label: at source alpha 0.5 it gets 0.35 * 0.5 = 0.175. Only
        // alpha is taken over, so a palette change of the text leaves the shadow dark.
        shadow->color.a = kShadowColor.a * source->color.a;
    }
};

}  // namespace

PaletteHelper* Paint(uikit::Graphic* graphic, PaletteHelper::ColorTypes type, float alpha) {
    auto* helper = graphic->gameObject()->AddComponent<PaletteHelper>();
    helper->colorTypes = type;
    helper->alpha = alpha;
    helper->graphic = graphic;
    // Called once the fields are set, so the graphic has its theme colour from the start.
    helper->ApplyPalette();
    return helper;
}

uikit::Image* Backdrop(uikit::RectTransform* parent, float alpha) {
    uikit::RectTransform* rect = uikit::CreateUIObject("Backdrop", parent);
    // Past the safe area too, so notches and bars are dimmed with the rest.
    rect->Stretch(-400, -400, -400, -400);
    auto* image = rect->gameObject()->AddComponent<uikit::Image>();
    image->color = engine::Color(0.0f, 0.0f, 0.0f, alpha);
    return image;
}

uikit::Image* Panel(uikit::RectTransform* rect, engine::Color color, float cornerRadius) {
    auto* image = rect->gameObject()->AddComponent<uikit::Image>();
    image->shape = render::SpriteShape::RoundedRect;
    image->cornerRadius = cornerRadius;
    image->color = color;
    return image;
}

uikit::Image* Disc(uikit::RectTransform* rect, engine::Color color) {
    auto* image = rect->gameObject()->AddComponent<uikit::Image>();
    image->shape = render::SpriteShape::Circle;
    image->color = color;
    return image;
}

namespace {

uikit::Label* BareLabel(uikit::RectTransform* rect, const std::string& text, float fontSize) {
    auto* label = rect->gameObject()->AddComponent<uikit::Label>();
    label->text = text;
    label->fontSize = fontSize;
    label->bold = true;
    label->wrap = false;
    // One line that shrinks to fit instead of wrapping, down to half the asked size: a 96 label
    // stops at 48.
    label->autoShrink = true;
    label->minFontSize = fontSize * 0.5f;
    return label;
}

}  // namespace

// With a shadow, the named object is only a holder for two stretched labels, and the returned one
// sits on the Face child; without it, the label sits on the named object itself. Moving or scaling
// the result through its own rectangle therefore leaves the shadow behind in the first case.
uikit::Label* Text(uikit::RectTransform* parent, const std::string& name, const std::string& text, float fontSize,
                   engine::Vector2 anchor, engine::Vector2 size, engine::Vector2 position, bool shadow) {
    uikit::RectTransform* rect = uikit::CreateUIObject(name, parent);
    rect->Place(anchor, size, position);
    if (!shadow) {
        uikit::Label* label = BareLabel(rect, text, fontSize);
        label->color = kTextColor;
        Paint(label, PaletteHelper::ColorTypes::Main);
        return label;
    }
    uikit::RectTransform* shadowRect = uikit::CreateUIObject(name + "Shadow", rect);
    shadowRect->Stretch();
    // Set after Stretch, so the shadow keeps the face's size and only shifts 6 units down.
    shadowRect->anchoredPosition = kShadowOffset;
    uikit::Label* under = BareLabel(shadowRect, text, fontSize);
    under->color = kShadowColor;
    // The text itself is drawn above its shadow: a later sibling.
    uikit::RectTransform* faceRect = uikit::CreateUIObject(name + "Face", rect);
    faceRect->Stretch();
    uikit::Label* label = BareLabel(faceRect, text, fontSize);
    label->color = kTextColor;
    Paint(label, PaletteHelper::ColorTypes::Main);
    auto* follower = rect->gameObject()->AddComponent<LabelShadow>();
    follower->source = label;
    follower->shadow = under;
    return label;
}

uikit::IconImage* IconIn(uikit::RectTransform* parent, uikit::Icon icon, engine::Vector2 anchor, engine::Vector2 size,
                         engine::Vector2 position, engine::Color color) {
    uikit::RectTransform* rect = uikit::CreateUIObject("Icon", parent);
    rect->Place(anchor, size, position);
    auto* image = rect->gameObject()->AddComponent<uikit::IconImage>();
    image->icon = icon;
    image->color = color;
    return image;
}

BigButton WideButton(uikit::RectTransform* parent, const std::string& name, const std::string& caption, uikit::Icon icon,
                     engine::Vector2 size, engine::Vector2 position) {
    // Half the height makes both ends full half circles: 100 for a button 200 high.
    float radius = size.y * 0.5f;
    uikit::RectTransform* lipRect = uikit::CreateUIObject(name + "Lip", parent);
    // The lip is made before the face, so only its lowest 12 units show. It is a sibling, not a
    // child: moving or hiding the button alone leaves it in place.
    lipRect->Place({0.5f, 0.5f}, size, position + engine::Vector2(0.0f, -12.0f));
    Panel(lipRect, engine::Color(0.0f, 0.0f, 0.0f, 0.28f), radius);

    BigButton made;
    uikit::RectTransform* rect = uikit::CreateUIObject(name, parent);
    rect->Place({0.5f, 0.5f}, size, position);
    uikit::Image* face = Panel(rect, kButtonColor, radius);
    Paint(face, PaletteHelper::ColorTypes::Button);
    made.button = rect->gameObject()->AddComponent<uikit::Button>();
    made.button->targetGraphic = face;

    float badgeSize = size.y * 0.72f;
    // The side gap equals the gap above and below the badge: for height 200 the badge is 144 and
    // the gap 28.
    float badgeLeft = (size.y - badgeSize) * 0.5f;
    uikit::RectTransform* badge = uikit::CreateUIObject(name + "IconBadge", rect);
    badge->Place({0.0f, 0.5f}, {badgeSize, badgeSize}, {badgeLeft, 0.0f});
    // The badge lies over the face, so it must not take the presses meant for the button.
    Disc(badge, engine::Color(1.0f, 1.0f, 1.0f, 0.28f))->raycastTarget = false;
    made.iconRect = badge;
    made.icon = IconIn(badge, icon, {0.5f, 0.5f}, {badgeSize * 0.55f, badgeSize * 0.55f}, {badgeSize * 0.05f, 0.0f});

    // The caption is centred in the room right of the badge, kept clear of the round end.
    float textLeft = badgeLeft + badgeSize + 20.0f, textRight = size.y * 0.4f;
    // For 800 by 200: left 28 + 144 + 20 = 192, right 80, leaving 528. The width has to exceed
    // 1.26 times the height plus 20, or nothing is left for the caption.
    float textWidth = size.x - textLeft - textRight;
    made.caption = Text(rect, name + "Caption", caption, size.y * 0.36f, {0.0f, 0.5f}, {textWidth, size.y * 0.8f},
                        {textLeft, 0.0f});
    return made;
}

uikit::Button* RoundButton(uikit::RectTransform* parent, const std::string& name, uikit::Icon icon, float diameter,
                           engine::Vector2 anchor, engine::Vector2 position) {
    uikit::RectTransform* rect = uikit::CreateUIObject(name, parent);
    rect->Place(anchor, {diameter, diameter}, position);
    uikit::Image* face = Disc(rect, engine::Color(1.0f, 1.0f, 1.0f, 0.22f));
    auto* button = rect->gameObject()->AddComponent<uikit::Button>();
    button->targetGraphic = face;
    IconIn(rect, icon, {0.5f, 0.5f}, {diameter * 0.46f, diameter * 0.46f}, {});
    return button;
}

}  // namespace lostscreens
