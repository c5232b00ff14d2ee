/*
 * Loads or creates three ids together on the first request and serves later ones from memory. The
 * mutex covers both the store access and the cache, so two threads cannot generate different ids
 * for one key. The machine id takes a separate path, straight from system files, without lock or
 * cache.
 */
#include "storage/UserIdentifiers.h"

#include <fstream>
#include <mutex>
#include <optional>

#include "storage/DataStorage.h"
#include "storage/DateTime.h"
#include "storage/Identifier.h"

namespace Zentro {
namespace {

struct Identifiers {
    std::string userId;
    std::string userId2;
    std::string installId;
};

std::mutex identifiersMutex;
std::optional<Identifiers> identifiers;

std::string StoredOrNew(const char* key, bool deviceSpecific) {
    std::string id = DataStorage::GetString(key, deviceSpecific, "");
    // A stored id that is empty counts as missing and is replaced.
    if (id.empty()) id = NewIdentifier(WallClock::UnixTimeMilliseconds());
    DataStorage::SetString(key, id, deviceSpecific);
    return id;
}

Identifiers Current() {
    std::lock_guard lock(identifiersMutex);
    if (!identifiers) {
        Identifiers made;
        made.userId = StoredOrNew(UserIdentifiers::KEY_USER_ID, true);
        made.userId2 = StoredOrNew(UserIdentifiers::KEY_USER_ID2, false);
        made.installId = StoredOrNew(UserIdentifiers::INSTALL_ID, true);
        // Set once all three ids exist, so no caller sees a partly filled set.
        identifiers = std::move(made);
        DataStorage::Save(true);
    }
    // Returns a copy made under the lock, which stays valid after ResetRunState clears the cache.
    return *identifiers;
}

// A file that cannot be opened gives an empty line, which is what makes deviceId try its second
// path.
std::string FirstLine(const char* path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}

}  // namespace

std::string UserIdentifiers::userId() { return Current().userId; }

std::string UserIdentifiers::userId2() { return Current().userId2; }

std::string UserIdentifiers::installId() { return Current().installId; }

std::string UserIdentifiers::deviceId() {
    std::string id = FirstLine("/etc/machine-id");
    return id.empty() ? FirstLine("/var/lib/dbus/machine-id") : id;
}

void UserIdentifiers::ResetRunState() {
    std::lock_guard lock(identifiersMutex);
    identifiers.reset();
}

}  // namespace Zentro
