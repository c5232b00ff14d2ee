#pragma once

#include <string>

namespace Zentro {

// The player's generated identifiers, created on first use and kept in DataStorage.
// `userId` and `installId` stay with this device; `userId2` travels with snapshots.
class UserIdentifiers {
public:
    static constexpr const char* KEY_USER_ID = "Zentro.UserIdentifiers.userId";
    static constexpr const char* KEY_USER_ID2 = "Zentro.UserIdentifiers.userId2";
    static constexpr const char* INSTALL_ID = "Zentro.UserIdentifiers.INSTALL_ID";

    UserIdentifiers() = delete;

    static std::string userId();
    static std::string userId2();
    static std::string installId();
    // The machine's identifier, read on each use; empty when the system has none.
    static std::string deviceId();

    // The next use initialises again from the store, as in a new process (tests).
    static void ResetRunState();
};

}  // namespace Zentro
