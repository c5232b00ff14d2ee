/*
 * Turns a tap into GDPR::ForcedAccept on the assigned platform, or logs an error without one.
 */
#include "consent/GDPRButtonConsent.h"

#include "engine/Log.h"

namespace Zentro {

void GDPR::ButtonConsent::OnClick() {
    if (!platform) {
        engine::Log::Error("GDPR.ButtonConsent: the accept button points at no consent platform");
        return;
    }
    GDPR::ForcedAccept(silent, platform);
}

}  // namespace Zentro
