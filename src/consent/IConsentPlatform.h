#pragma once

#include <functional>
#include <string>

#include "consent/GDPR.h"

namespace Zentro {

// A source of the player's consent: the mediation SDK's form or the game's popup.
class IConsentPlatform {
public:
    using Callback = std::function<void()>;

    virtual ~IConsentPlatform() = default;

    virtual std::string name() const = 0;
    virtual bool applicable() const = 0;
    virtual bool active() const = 0;
    virtual GDPR::State state() const = 0;
    virtual void ShowDialog(bool silent, Callback shown, Callback showFailed = nullptr) = 0;
    // Stores Accepted under the platform's key and saves the store.
    virtual void Accept() = 0;
};

}  // namespace Zentro
