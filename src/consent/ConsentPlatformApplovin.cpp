/*
 * Adapts the mediation SDK's consent form to the platform interface. The stored answer is read at
 * construction, and active_ is worked out again once the SDK is initialised. A form that closes
 * without an error accepts through GDPR, which calls back into Accept. A failure clears active_,
 * so GDPR moves on to the next active platform.
 */
#include "consent/ConsentPlatformApplovin.h"

#include "config/ApplicationValues.h"
#include "engine/Log.h"
#include "sdk/MediationSdk.h"
#include "storage/DataStorage.h"

namespace Zentro {

ConsentPlatformApplovin::ConsentPlatformApplovin(const std::function<void()>& startMediationSdk) {
    int stored = DataStorage::GetInt(KEY_STATE, true, static_cast<int>(GDPR::State::None));
    // Anything other than a stored Accepted or Declined reads as None, so a stored 7 gives None.
    state_ = stored == static_cast<int>(GDPR::State::Accepted) ? GDPR::State::Accepted : GDPR::State::None;
    if (stored == static_cast<int>(GDPR::State::Declined)) state_ = GDPR::State::Declined;
    active_ = state_ == GDPR::State::Accepted;
    // Connected before the SDK is started, so an initialisation during that call is not missed.
    // OnSdkInitialized may run twice; it computes active_ afresh each time.
    sdkInitialized_ = sdk::MediationSdk::Instance().onSdkInitialized.Connect([this] { OnSdkInitialized(); });
    if (startMediationSdk) startMediationSdk();
    // The SDK may have come up before this platform existed.
    if (sdk::MediationSdk::Instance().IsInitialized()) OnSdkInitialized();
}

bool ConsentPlatformApplovin::applicable() const {
    return sdk::MediationSdk::Instance().IsInitialized() && sdk::ConsentFormService::Instance().HasSupportedCmp();
}

void ConsentPlatformApplovin::OnSdkInitialized() {
    active_ = (applicable() && ApplicationValues::internetAvailable()) || state_ == GDPR::State::Accepted;
}

void ConsentPlatformApplovin::ShowDialog(bool silent, Callback shown, Callback showFailed) {
    if (!applicable() || !active_) {
        // Cleared before the callback, since showFailed may be the second attempt of GDPR::Check,
        // which looks up the platform active at that moment.
        active_ = false;
        if (showFailed) showFailed();
        return;
    }
    // The form can outlive this platform; an answer arriving after that is dropped and neither
    // callback runs.
    std::weak_ptr<ConsentPlatformApplovin> weak = weak_from_this();
    sdk::ConsentFormService::Instance().ShowCmpForExistingUser(
        [weak, silent, shown, showFailed](const std::optional<sdk::ConsentFormService::Error>& error) {
            if (auto self = weak.lock()) self->OnFormAnswered(silent, error, shown, showFailed);
        });
}

void ConsentPlatformApplovin::OnFormAnswered(bool silent, const std::optional<sdk::ConsentFormService::Error>& error,
                                             const Callback& shown, const Callback& showFailed) {
    if (!error) {
        GDPR::ForcedAccept(silent, shared_from_this());
        if (shown) shown();
        return;
    }
    // The quiet code only skips the log entry; the platform is still deactivated and showFailed
    // still runs.
    int code = static_cast<int>(error->code);
    if (code != QUIET_ERROR_CODE) {
        engine::Log::Error("CMP:" + std::to_string(code) + ", " + error->message + "; " +
                           std::to_string(error->cmpCode) + ", " + error->cmpMessage);
    }
    active_ = false;
    if (showFailed) showFailed();
}

void ConsentPlatformApplovin::Accept() {
    state_ = GDPR::State::Accepted;
    DataStorage::SetInt(KEY_STATE, static_cast<int>(state_), true);
    DataStorage::Save();
}

}  // namespace Zentro
