#pragma once

#include <memory>

#include "consent/GDPR.h"
#include "consent/IConsentPopup.h"
#include "engine/Connection.h"
#include "engine/Handle.h"
#include "render/ui/Button.h"
#include "render/ui/Label.h"
#include "render/ui/RectTransform.h"
#include "ui/presenters/UIView.h"

// The game's consent popup: a short notice with links to the terms of service and the
// privacy policy and one accept button. Once the consent state is anything but None
// the accept button goes inactive and the popup hides.
class UIConsentPopup final : public Zentro::UIKit::UIView, public Zentro::IConsentPopup {
public:
    static constexpr const char* TEXT_TITLE = "CONSENT_TITLE";
    static constexpr const char* TEXT_BODY = "CONSENT_BODY";
    static constexpr const char* TEXT_ACCEPT = "CONSENT_ACCEPT";
    static constexpr const char* TEXT_TERMS = "CONSENT_TERMS";
    static constexpr const char* TEXT_PRIVACY = "CONSENT_PRIVACY";

    engine::Handle<uikit::Button> buttonAccept;
    engine::Handle<uikit::Button> buttonTerms;
    engine::Handle<uikit::Button> buttonPrivacy;
    engine::Handle<Zentro::GDPR::ButtonConsent> buttonConsent;
    std::shared_ptr<Zentro::ConsentPlatformDefault> consentPlatformDefault;

    void SetConsentPlatform(std::shared_ptr<Zentro::ConsentPlatformDefault> platform) override;
    void Show(bool silent) override;
    bool isVisible() const;

    // The button actions; the builder wires them to the buttons' clicks.
    void OnAcceptClicked();
    void OnTermsClicked();
    void OnPrivacyClicked();

protected:
    void Awake() override;
    void OnShown() override;

private:
    void OnConsentStateChanged(Zentro::GDPR::State state);

    engine::ScopedConnection consentChanged_;
};

// The popup's tree under parent: a dimmed backdrop and a card with the title, the
// notice, the two page links and the accept button. Left inactive until shown.
UIConsentPopup* BuildConsentPopup(uikit::RectTransform* parent);
