/*
 * Records popup requests in the log and keeps their callbacks in two static slots, where a new
 * request replaces the earlier one.
 */
#include "ui/text/NativePopup.h"

#include "engine/Log.h"

NativePopup::Action NativePopup::onPressedYes;
NativePopup::Action NativePopup::onPressedNo;

void NativePopup::ShowMessage(const std::string& title, const std::string& message, const std::string& /*yes*/,
                              Action actionYes) {
    // A message has only one action, so a No callback kept from an earlier dialog stays in place.
    onPressedYes = std::move(actionYes);
    engine::Log::Record("NativePopup.ShowMessage " + title + " " + message);
}

void NativePopup::ShowDialog(const std::string& title, const std::string& message, const std::string& /*yes*/,
                             const std::string& /*no*/, Action actionYes, Action actionNo) {
    onPressedYes = std::move(actionYes);
    onPressedNo = std::move(actionNo);
    engine::Log::Record("NativePopup.ShowDialog " + title + " " + message);
}
