/*
 * Runs the start-up consent flow as one coroutine. The mediation platform is built first and the
 * popup platform second, and GDPR gets them in that order, so the SDK's form takes precedence
 * while it is active. After the question is put, the completion callback and the consent state are
 * polled together, because a dialog can complete before the player has answered. finished_ is set
 * last.
 */
#include "consent/ConsentInitializer.h"

#include <stdexcept>

#include "config/ApplicationValues.h"
#include "config/FirebaseHelper.h"
#include "config/FlexValues.h"
#include "consent/ConsentPlatformApplovin.h"
#include "consent/ConsentPlatformDefault.h"
#include "consent/IConsentPopup.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "sdk/MediationSdk.h"

namespace Zentro {

namespace {

bool Online() { return ApplicationValues::internetAvailable(); }

}  // namespace

engine::Routine ConsentInitializer::WaitForAnalytics() {
    const double start = engine::Time::realtimeSinceStartup();
    // Connectivity is read again on each poll, so losing the internet ends the wait early. Every
    // call starts its own ten seconds.
    co_await engine::WaitUntil{[start] {
        return FirebaseHelper::isReady() || !Online() ||
               engine::Time::realtimeSinceStartup() - start >= ANALYTICS_WAIT_SECONDS;
    }};
    if (!FirebaseHelper::isReady() && Online()) {
        engine::Log::Warning("ConsentInitializer: the analytics SDK is not ready; going on without it");
    }
}

engine::Routine ConsentInitializer::Initialize() {
    co_await engine::NextFrame{};
    consentPlatformApplovin = std::make_shared<ConsentPlatformApplovin>(startMediationSdk);
    const bool declineTest = FlexValues::GetBool(KEY_DECLINE_TEST, false);

    GDPR::State sdkState = consentPlatformApplovin->state();
    // A stored acceptance needs no SDK, so it skips this wait, as does being offline. A stored
    // Declined waits only under the decline test.
    if ((sdkState == GDPR::State::None || (declineTest && sdkState == GDPR::State::Declined)) && Online()) {
        const float start = engine::Time::time();
        co_await engine::WaitUntil{[start] {
            return sdk::MediationSdk::Instance().IsInitialized() || engine::Time::time() - start >= SDK_WAIT_SECONDS;
        }};
        co_await engine::RealSeconds{AFTER_SDK_SECONDS};
    }

    IConsentPopup* popup = consentCanvas;
    consentPlatformDefault = std::make_shared<ConsentPlatformDefault>(
        [popup](bool silent) {
            // ConsentPlatformDefault::ShowDialog catches this and reports it through its
            // showFailed callback.
            if (!popup) throw std::logic_error("the consent popup was not handed to the consent initializer");
            popup->Show(silent);
        },
        consentPlatformApplovin->applicable());
    if (popup) popup->SetConsentPlatform(consentPlatformDefault);
    GDPR::Init({consentPlatformApplovin, consentPlatformDefault});

    if (!FirebaseHelper::isReady() && Online()) co_await WaitForAnalytics();

    engine::Log::Record(std::string("### GDPR.state is ") + ToString(GDPR::state()));

    // Cleared before the call because GDPR::Check can run the callback before it returns.
    checkComplete_ = false;
    auto complete = [this] { checkComplete_ = true; };
    if (declineTest && GDPR::state() == GDPR::State::Declined) {
        // GDPR::Check asks only in state None, so a declined player has to be asked again through
        // ShowDialog.
        GDPR::ShowDialog(complete);
    } else {
        GDPR::Check(complete);
    }
    // Captures stay trivial: the compiler mishandles non-trivial temporaries in co_await.
    co_await engine::WaitUntil{[this] { return checkComplete_ && GDPR::state() != GDPR::State::None; }};
    co_await WaitForAnalytics();
    finished_ = true;
}

}  // namespace Zentro
