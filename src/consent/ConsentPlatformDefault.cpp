/*
 * Keeps the popup's consent state in storage and decides by time zone whether the popup has to
 * appear. Outside the listed zones ShowDialog accepts through GDPR at once; inside them it runs
 * the popup action, and acceptance comes later through Accept. It also listens to GDPR's change
 * event, so that consent given on another platform is stored under its own key.
 */
#include "consent/ConsentPlatformDefault.h"

#include <exception>

#include "engine/Device.h"
#include "engine/Log.h"
#include "storage/DataStorage.h"

namespace Zentro {

namespace {

// Compared as whole, case-sensitive names: "GMT" matches, "GMT+1" does not.
constexpr std::string_view kPopupTimeZones[] = {"CET", "CEST", "EEST", "WET", "WEST", "EET", "IST", "GMT", "BST"};

GDPR::State ReadState(std::string_view key) {
    int stored = DataStorage::GetInt(key, true, static_cast<int>(GDPR::State::None));
    // The range is checked before the cast: -1 to 2 pass, while a stored 3 is logged and read as
    // None.
    if (stored < static_cast<int>(GDPR::State::Unknown) || stored > static_cast<int>(GDPR::State::Declined)) {
        engine::Log::Error(std::string("consent: stored ") + std::string(key) + " = " + std::to_string(stored) +
                           " is not a consent state; reading None");
        return GDPR::State::None;
    }
    return static_cast<GDPR::State>(stored);
}

void RunSafely(const IConsentPlatform::Callback& callback) {
    if (callback) callback();
}

}  // namespace

ConsentPlatformDefault::ConsentPlatformDefault(ShowDialogAction showDialog, bool shouldIgnoreOldFlag)
    : showDialog_(std::move(showDialog)) {
    state_ = ReadState(KEY_STATE);
    if (!shouldIgnoreOldFlag && DataStorage::HasKey(KEY_OLD_STATE)) {
        // The old flag only fills a gap: an old Accepted replaces None but not a stored Declined.
        // The old key is deleted either way, so this happens once.
        if (ReadState(KEY_OLD_STATE) == GDPR::State::Accepted && state_ == GDPR::State::None) {
            state_ = GDPR::State::Accepted;
            DataStorage::SetInt(KEY_STATE, static_cast<int>(state_), true);
        }
        DataStorage::DeleteKey(KEY_OLD_STATE);
    }
    // Changes only the field, not the store. As None, the player can be asked again by
    // GDPR::Check.
    if (state_ == GDPR::State::Declined) state_ = GDPR::State::None;
    subscription_ = GDPR::onConsentStateChanged.Connect([this](GDPR::State s) { OnConsentStateChanged(s); });
}

void ConsentPlatformDefault::OnConsentStateChanged(GDPR::State newState) {
    // When ForcedAccept accepts on this platform, state_ is already Accepted by the time the event
    // arrives, so nothing is stored twice.
    if (newState == GDPR::State::Accepted && state_ != GDPR::State::Accepted) Accept();
}

bool ConsentPlatformDefault::IsPopupTimeZone(std::string_view standardName) {
    for (std::string_view zone : kPopupTimeZones) {
        if (zone == standardName) return true;
    }
    return false;
}

void ConsentPlatformDefault::ShowDialog(bool silent, Callback shown, Callback showFailed) {
    if (state_ == GDPR::State::Accepted) {
        engine::Log::Error(ERROR_ALREADY_ACCEPTED);
        RunSafely(shown);
        return;
    }
    if (!IsPopupTimeZone(engine::Device::Instance().TimeZoneStandardName())) {
        GDPR::ForcedAccept(true, shared_from_this());
        RunSafely(shown);
        return;
    }
    try {
        // Thrown inside the try so that a missing popup takes the same failure path as one that
        // throws.
        if (!showDialog_) throw std::logic_error("ConsentPlatformDefault has no popup to show");
        showDialog_(silent);
    } catch (const std::exception& error) {
        engine::Log::Exception(std::string("ConsentPlatformDefault.ShowDialog: ") + error.what());
        try {
            RunSafely(showFailed);
        } catch (const std::exception& failedError) {
            engine::Log::Exception(std::string("ConsentPlatformDefault showFailed: ") + failedError.what());
        }
        return;
    }
    // Outside the try, so an exception from this callback is not taken for a popup failure. It
    // means the popup was brought up, not that the player answered.
    RunSafely(shown);
}

void ConsentPlatformDefault::Accept() {
    state_ = GDPR::State::Accepted;
    DataStorage::SetInt(KEY_STATE, static_cast<int>(state_), true);
    DataStorage::Save();
}

}  // namespace Zentro
