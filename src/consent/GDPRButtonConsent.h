#pragma once

#include "consent/GDPR.h"
#include "engine/Component.h"

namespace Zentro {

// On the consent popup's accept button: a tap accepts on the platform it points at.
class GDPR::ButtonConsent final : public engine::Component {
public:
    Platform platform;
    bool silent = false;

    // The button's click.
    void OnClick();
};

}  // namespace Zentro
