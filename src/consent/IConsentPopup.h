#pragma once

#include <memory>

namespace Zentro {

class ConsentPlatformDefault;

// The game's consent popup as the consent flow drives it (the screen itself belongs to
// the interface).
class IConsentPopup {
public:
    virtual ~IConsentPopup() = default;

    virtual void SetConsentPlatform(std::shared_ptr<ConsentPlatformDefault> platform) = 0;
    // Brings the popup up with its accept button pointing at the default platform.
    virtual void Show(bool silent) = 0;
};

}  // namespace Zentro
