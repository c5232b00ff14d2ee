#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "consent/IConsentPlatform.h"
#include "engine/Connection.h"

namespace Zentro {

// The game's own consent popup: shown to players whose time zone is European, and
// accepted silently everywhere else. Always applicable and active.
class ConsentPlatformDefault final : public IConsentPlatform, public std::enable_shared_from_this<ConsentPlatformDefault> {
public:
    using ShowDialogAction = std::function<void(bool silent)>;

    static constexpr const char* NAME = "default";
    static constexpr const char* KEY_STATE = "ConsentPlatformDefault.state";
    // Written by earlier versions before there were platforms.
    static constexpr const char* KEY_OLD_STATE = "GDPR.state";
    static constexpr const char* ERROR_ALREADY_ACCEPTED = "Trying to show dialog when CMP is already accepted";

    // Reads its stored state and, unless `shouldIgnoreOldFlag`, takes over an older
    // acceptance under "GDPR.state" (deleting that key). A stored Declined counts as None.
    explicit ConsentPlatformDefault(ShowDialogAction showDialog, bool shouldIgnoreOldFlag = false);

    std::string name() const override { return NAME; }
    bool applicable() const override { return true; }
    bool active() const override { return true; }
    GDPR::State state() const override { return state_; }
    void ShowDialog(bool silent, Callback shown, Callback showFailed = nullptr) override;
    void Accept() override;

    // The standard names of the time zones whose players see the popup.
    static bool IsPopupTimeZone(std::string_view standardName);

private:
    void OnConsentStateChanged(GDPR::State newState);

    ShowDialogAction showDialog_;
    GDPR::State state_ = GDPR::State::None;
    engine::ScopedConnection subscription_;
};

}  // namespace Zentro
