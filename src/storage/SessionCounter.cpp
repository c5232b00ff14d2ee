/*
 * Adds one to two stored numbers at the first read and answers later reads from the cached pair.
 * The mutex is held through the whole count, so threads that read at the same moment count one
 * start, not two.
 */
#include "storage/SessionCounter.h"

#include <mutex>
#include <optional>

#include "storage/DataStorage.h"
#include "storage/DateTime.h"

using Zentro::DataStorage;

namespace {

struct Counts {
    int sessionId = 0;
    int sessionNumberToday = 0;
};

std::mutex countsMutex;
std::optional<Counts> counts;

int CountToday() {
    Zentro::DateTime today = Zentro::MidnightOf(Zentro::WallClock::LocalNow());
    // An unreadable day is logged by the store and counts as today.
    auto lastDay = DataStorage::GetDateTime(SessionCounter::LAST_DAY, false, today);
    // Both sides are cut to midnight, so times within a day do not matter. With 4 stored, the same
    // day gives 5 and a different day, earlier or later, gives 1.
    bool sameDay = lastDay && Zentro::MidnightOf(*lastDay) == today;
    int number = sameDay ? DataStorage::GetInt(SessionCounter::LAST_SESSION, false, 0) + 1 : 1;
    DataStorage::SetDateTime(SessionCounter::LAST_DAY, today, false);
    DataStorage::SetInt(SessionCounter::LAST_SESSION, number, false);
    DataStorage::Save();
    return number;
}

int CountSession() {
    int number = DataStorage::GetInt(SessionCounter::KEY_SESSION_ID, false, 0) + 1;
    DataStorage::SetInt(SessionCounter::KEY_SESSION_ID, number, false);
    DataStorage::Save();
    return number;
}

Counts Current() {
    std::lock_guard lock(countsMutex);
    if (!counts) {
        Counts made;
        made.sessionNumberToday = CountToday();
        made.sessionId = CountSession();
        // Assigned after both counts succeed; an exception before this leaves the cache empty.
        counts = made;
    }
    return *counts;
}

}  // namespace

int SessionCounter::sessionId() { return Current().sessionId; }

int SessionCounter::sessionNumberToday() { return Current().sessionNumberToday; }

void SessionCounter::ResetRunState() {
    std::lock_guard lock(countsMutex);
    // The stored numbers stay, so the next count continues from them.
    counts.reset();
}
