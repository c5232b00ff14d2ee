/*
 * Builds the celebration's object tree and hands its parts to the UILevelUp component, which later
 * animates them. The parts are placed at their rest positions, and the delays given to the two
 * fade presenters are tuned to the tweens in UILevelUp.
 */
#include "engine/GameObject.h"
#include "render/ui/UIObjects.h"
#include "ui/presenters/PresenterFadeGraphic.h"
#include "ui/screens/LostScreenWidgets.h"
#include "ui/screens/UILevelUp.h"

namespace {

using engine::Color;
using namespace lostscreens;

// The badge: a disc in the button colour with a white ring and a large star.
uikit::Image* BuildCongratsBadge(uikit::RectTransform* root) {
    uikit::RectTransform* badge = uikit::CreateUIObject("ImageCongrats", root);
    badge->Place({0.5f, 0.5f}, {520, 520}, {0, 260});
    uikit::Image* image = Disc(badge, kButtonColor);
    image->raycastTarget = false;
    Paint(image, PaletteHelper::ColorTypes::Button);
    uikit::RectTransform* ring = uikit::CreateUIObject("Ring", badge);
    // An inset of 26 on each side of the 520 badge leaves a ring disc 468 across, a paler circle
    // inside the badge.
    ring->Stretch(26, 26, 26, 26);
    Disc(ring, Color(1.0f, 1.0f, 1.0f, 0.25f))->raycastTarget = false;
    IconIn(badge, uikit::Icon::Star, {0.5f, 0.5f}, {320, 320}, {0, 6});
    return image;
}

// Adds the fade to the label's own object. Only the delays differ between callers; the fade times
// are shared, so a label with a hide delay of 1.2 is gone after 1.2 + 0.3 = 1.5 seconds.
Zentro::UIKit::PresenterFadeGraphic* FadeOf(uikit::Label* label, float delayShow, float delayHide) {
    auto* presenter = label->gameObject()->AddComponent<Zentro::UIKit::PresenterFadeGraphic>();
    presenter->m_Graphic = label;
    presenter->m_FadeDefault = 1.0f;
    presenter->m_TimeShow = 0.4f;
    presenter->m_DelayShow = delayShow;
    presenter->m_TimeHide = 0.3f;
    presenter->m_DelayHide = delayHide;
    return presenter;
}

}  // namespace

UILevelUp* BuildLevelUpScreen(uikit::RectTransform* parent) {
    uikit::RectTransform* root = uikit::CreateUIObject("UILevelUp", parent);
    root->Stretch();
    auto* screen = root->gameObject()->AddComponent<UILevelUp>();
    screen->background = Backdrop(root, 0.0f);

    uikit::RectTransform* confettiRect = uikit::CreateUIObject("Confetti", root);
    // The same anchor and offset as the badge, so pieces burst from its centre. The small size
    // doesn't confine them, because Draw uses the rect only for its centre; keep the two offsets
    // equal when moving the badge.
    confettiRect->Place({0.5f, 0.5f}, {10, 10}, {0, 260});
    auto* confetti = confettiRect->gameObject()->AddComponent<UIConfetti>();
    confetti->colors = {Color(1.0f, 0.84f, 0.29f), Color(0.98f, 0.42f, 0.56f), Color(0.35f, 0.8f, 0.96f),
                        Color(0.49f, 0.87f, 0.47f), Color(1.0f, 1.0f, 1.0f)};
    confetti->pieceSize = 64.0f;
    screen->confetti = confetti;

    screen->imageCongrats = BuildCongratsBadge(root);
    screen->textFieldCongrats = Text(root, "TextCongrats", "LEVEL UP!", 120.0f, {0.5f, 1.0f}, {1000, 180}, {0, -200});
    uikit::Label* reached = Text(root, "TextReached", "YOU REACHED", 64.0f, {0.5f, 0.5f}, {900, 110}, {0, -130});
    screen->reachedPresenter = FadeOf(reached, 0.3f, 0.6f);
    // The text is just the prefix for now; Show writes the level number after it.
    screen->textField = Text(root, "TextLevel", UILevelUp::TEXT_LEVEL, 150.0f, {0.5f, 0.5f}, {1000, 220}, {0, -320},
                             false);
    // The level number leaves last, once the badge and the dimming are gone.
    screen->levelNumPresenter = FadeOf(screen->textField.get(), 0.6f, 1.2f);

    // Switched off only when the tree is complete; Show switches it on again.
    root->gameObject()->SetActive(false);
    return screen;
}
