#pragma once

#include <functional>
#include <string>

#include "consent/IConsentPlatform.h"
#include "engine/Connection.h"
#include "sdk/ConsentFormService.h"

namespace Zentro {

// The mediation SDK's consent form ("google"): active once the SDK reports it has
// initialised with a consent service for this device and the internet is reachable,
// or whenever consent was accepted through it before.
class ConsentPlatformApplovin final : public IConsentPlatform,
                                      public std::enable_shared_from_this<ConsentPlatformApplovin> {
public:
    static constexpr const char* NAME = "google";
    static constexpr const char* KEY_STATE = "ConsentPlatformApplovin.state";
    // The form's "could not be shown" code, expected often and not worth an error.
    static constexpr int QUIET_ERROR_CODE = 2;

    // `startMediationSdk` brings the SDK up (its set-up belongs to the ads adapter).
    explicit ConsentPlatformApplovin(const std::function<void()>& startMediationSdk = nullptr);

    std::string name() const override { return NAME; }
    bool applicable() const override;
    bool active() const override { return active_; }
    GDPR::State state() const override { return state_; }
    void ShowDialog(bool silent, Callback shown, Callback showFailed = nullptr) override;
    void Accept() override;

private:
    void OnSdkInitialized();
    void OnFormAnswered(bool silent, const std::optional<sdk::ConsentFormService::Error>& error, const Callback& shown,
                        const Callback& showFailed);

    GDPR::State state_ = GDPR::State::None;
    bool active_ = false;
    engine::ScopedConnection sdkInitialized_;
};

}  // namespace Zentro
