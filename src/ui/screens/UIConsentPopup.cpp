/*
 * Runs the consent popup and builds its tree. An accept click is passed to the ButtonConsent
 * component, and the popup stays up until the consent state changes. That change may arrive on
 * another thread, so it is queued to the main one, where the popup disables its accept button and
 * hides. The platform should be set before Show, which is where the button receives it.
 */
#include "ui/screens/UIConsentPopup.h"

#include "consent/ConsentPlatformDefault.h"
#include "consent/GDPRButtonConsent.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "frame/EngineEventsHelper.h"
#include "render/ui/UIObjects.h"
#include "sdk/SdkSettings.h"
#include "ui/screens/LostScreenWidgets.h"
#include "ui/text/Localizer.h"

using Zentro::GDPR;

void UIConsentPopup::Awake() {
    if (buttonAccept && !buttonConsent) {
        buttonConsent = buttonAccept->gameObject()->AddComponent<GDPR::ButtonConsent>();
    }
    // The queued call holds a handle instead of a raw pointer, because it may run after the popup
    // is destroyed; the handle then yields null and the call does nothing.
    engine::Handle<UIConsentPopup> self(this);
    // The state may change on any thread; the popup is touched on the main one.
    consentChanged_ = GDPR::onConsentStateChanged.Connect([self](GDPR::State state) {
        Zentro::EngineEventsHelper::CallOnMainThread([self, state] {
            if (UIConsentPopup* popup = self.get()) popup->OnConsentStateChanged(state);
        });
    });
}

// Only stores the platform. One set while the popup is up reaches the button at the next Show.
void UIConsentPopup::SetConsentPlatform(std::shared_ptr<Zentro::ConsentPlatformDefault> platform) {
    consentPlatformDefault = std::move(platform);
}

bool UIConsentPopup::isVisible() const { return gameObject()->activeInHierarchy(); }

void UIConsentPopup::Show(bool silent) {
    // An active popup under an inactive parent would still not be visible. Only the direct parent
    // is switched on, not those above it.
    if (engine::Transform* parent = transform()->parent()) parent->gameObject()->SetActive(true);
    // On the first show this wakes the popup, and Awake creates buttonConsent, so it has to come
    // before the handover below.
    gameObject()->SetActive(true);
    if (buttonConsent) {
        buttonConsent->platform = consentPlatformDefault;
        buttonConsent->silent = silent;
    }
    // Undoes the lock that an earlier consent change left on the button.
    if (buttonAccept) buttonAccept->interactable = true;
    UIView::Show();
}

void UIConsentPopup::OnShown() {
    // Scripts wait for this line before they take a screenshot or tap accept.
    engine::Log::Record("screen: consent popup shown");
}

void UIConsentPopup::OnConsentStateChanged(GDPR::State state) {
    if (state == GDPR::State::None) return;
    if (buttonAccept) buttonAccept->interactable = false;
    // Looks at the popup's own switch, so a change that comes while it is off starts no hide.
    if (gameObject()->activeSelf()) Hide();
}

void UIConsentPopup::OnAcceptClicked() {
    if (buttonConsent) buttonConsent->OnClick();
}

void UIConsentPopup::OnTermsClicked() { engine::Device::Instance().OpenURL(sdk::Settings().termsOfServiceUrl); }

void UIConsentPopup::OnPrivacyClicked() { engine::Device::Instance().OpenURL(sdk::Settings().privacyPolicyUrl); }

namespace {

using engine::Color;
using namespace lostscreens;

const Color kCardColor{0.12f, 0.14f, 0.24f, 0.97f};
const Color kLinkColor{1.0f, 1.0f, 1.0f, 0.16f};

// x is the offset from the card's middle. At -210 and 210, the 380 wide buttons leave a gap of 40
// between them and 70 to each side of the 940 wide card.
uikit::Button* LinkButton(uikit::RectTransform* card, const char* name, const char* textKey, float x) {
    uikit::RectTransform* rect = uikit::CreateUIObject(name, card);
    rect->Place({0.5f, 0.0f}, {380, 130}, {x, 300});
    Panel(rect, kLinkColor, 40.0f);
    auto* button = rect->gameObject()->AddComponent<uikit::Button>();
    uikit::Label* caption = Text(rect, "Caption", Localizer::Get(textKey), 44.0f, {0.5f, 0.5f}, {340, 110}, {0, 0}, false);
    // Lets presses on the text go to the button's own panel.
    caption->raycastTarget = false;
    return button;
}

uikit::Label* Body(uikit::RectTransform* card) {
    uikit::RectTransform* rect = uikit::CreateUIObject("Body", card);
    rect->Place({0.5f, 1.0f}, {820, 500}, {0, -260});
    auto* label = rect->gameObject()->AddComponent<uikit::Label>();
    label->text = Localizer::Get(UIConsentPopup::TEXT_BODY);
    label->fontSize = 46.0f;
    // Long translations wrap first and may then shrink from 46 down to 28 to fit the box.
    label->wrap = true;
    label->autoShrink = true;
    label->minFontSize = 28.0f;
    label->color = kTextColor;
    return label;
}

}  // namespace

UIConsentPopup* BuildConsentPopup(uikit::RectTransform* parent) {
    uikit::RectTransform* root = uikit::CreateUIObject("UIConsentPopup", parent);
    root->Stretch();
    // Asleep while wired, so Awake finds the accept button.
    root->gameObject()->SetActive(false);
    Backdrop(root, 0.75f);

    uikit::RectTransform* card = uikit::CreateUIObject("Card", root);
    card->Place({0.5f, 0.5f}, {940, 1280}, {0, 0});
    Panel(card, kCardColor, 60.0f);
    Text(card, "Title", Localizer::Get(UIConsentPopup::TEXT_TITLE), 86.0f, {0.5f, 1.0f}, {860, 150}, {0, -80});
    Body(card);

    auto* popup = root->gameObject()->AddComponent<UIConsentPopup>();
    popup->buttonTerms = LinkButton(card, "ButtonTerms", UIConsentPopup::TEXT_TERMS, -210);
    popup->buttonPrivacy = LinkButton(card, "ButtonPrivacy", UIConsentPopup::TEXT_PRIVACY, 210);
    BigButton accept = WideButton(card, "ButtonAccept", Localizer::Get(UIConsentPopup::TEXT_ACCEPT), uikit::Icon::Check,
                                  {800, 200}, {0, -480});
    popup->buttonAccept = accept.button;
    // Accept goes through the popup because buttonConsent does not exist yet; Awake adds it later.
    accept.button->onClick.Add(popup, &UIConsentPopup::OnAcceptClicked);
    popup->buttonTerms->onClick.Add(popup, &UIConsentPopup::OnTermsClicked);
    popup->buttonPrivacy->onClick.Add(popup, &UIConsentPopup::OnPrivacyClicked);
    return popup;
}
