/*
 * Mirrors the consent service's state on screen. The buttons only pass an answer to the service,
 * and Update compares its formVisible with the form's active state and switches the form to match,
 * so the service alone decides when it appears and goes.
 */
#include "ui/screens/ConsentFormOverlay.h"

#include "engine/Log.h"
#include "render/ui/UIObjects.h"
#include "sdk/ConsentFormService.h"
#include "ui/screens/LostScreenWidgets.h"

bool ConsentFormOverlay::isVisible() const { return content && content->activeSelf(); }

void ConsentFormOverlay::OnAgreeClicked() { sdk::ConsentFormService::Instance().Answer(true); }

void ConsentFormOverlay::OnCloseClicked() { sdk::ConsentFormService::Instance().Answer(false); }

void ConsentFormOverlay::Update() {
    if (!content) return;
    bool visible = sdk::ConsentFormService::Instance().formVisible();
    // Past this line the state has changed, so the log gets one entry per showing instead of one
    // per frame.
    if (visible == content->activeSelf()) return;
    content->SetActive(visible);
    if (visible) engine::Log::Record("screen: consent form shown");
}

ConsentFormOverlay* BuildConsentFormOverlay(uikit::RectTransform* parent) {
    using namespace lostscreens;
    uikit::RectTransform* holder = uikit::CreateUIObject("ConsentFormOverlay", parent);
    holder->Stretch();
    // The component sits on the holder and the form is a child: switching the form off must not
    // stop the Update that has to switch it on again.
    auto* overlay = holder->gameObject()->AddComponent<ConsentFormOverlay>();

    uikit::RectTransform* root = uikit::CreateUIObject("Form", holder);
    root->Stretch();
    overlay->content = root->gameObject();
    Backdrop(root, 0.9f);
    Text(root, "Title", sdk::ConsentFormService::TITLE, 96.0f, {0.5f, 1.0f}, {960, 160}, {0, -360});
    Text(root, "Body", "We and our partners use data to show ads", 48.0f, {0.5f, 0.5f}, {960, 120}, {0, 160});
    BigButton agree = WideButton(root, "ButtonAgree", "AGREE", uikit::Icon::Check, {800, 200}, {0, -200});
    agree.button->onClick.Add(overlay, &ConsentFormOverlay::OnAgreeClicked);
    overlay->buttonAgree = agree.button;
    uikit::Button* close = RoundButton(root, "ButtonClose", uikit::Icon::Close, 150.0f, {1.0f, 1.0f}, {-50, -50});
    close->onClick.Add(overlay, &ConsentFormOverlay::OnCloseClicked);
    overlay->buttonClose = close;
    root->gameObject()->SetActive(false);
    return overlay;
}
