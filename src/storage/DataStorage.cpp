/*
 * Implements a typed key/value cache in front of the engine's stored settings. A getter or setter
 * takes the shared lock, registers the key for its type and then works on that type's container in
 * the cache; booleans travel as ints and date-times as strings. Saving has two steps: dirty
 * containers are applied to the engine's store under the lock, then the store is flushed with the
 * lock released. Deletions skip this path and change store and cache together.
 */
#include "storage/DataStorage.h"

#include "engine/StoredSettings.h"
#include "engine/Time.h"
#include "storage/DataStorageState.h"

namespace Zentro {
namespace {

engine::StoredSettings& Store() { return engine::StoredSettings::Instance(); }

// The latest default given for a key wins. Looking the key up first means a std::string is built
// only for a key not seen before.
template <class Value, class Given>
void RecordDefault(TextMap<Value>& defaults, std::string_view key, Given&& value) {
    auto found = defaults.find(key);
    if (found != defaults.end()) {
        found->second = std::forward<Given>(value);
    } else {
        defaults.emplace(std::string(key), std::forward<Given>(value));
    }
}

// A mismatch between the flag the registry answers with and the one passed is only logged; the
// caller's read or write still goes ahead.
void RegisterIn(KeyRegistry& registry, std::string_view key, bool deviceSpecific) {
    if (registry.Register(key, deviceSpecific) != deviceSpecific) {
        engine::Log::Error("Value configured not correctly: " + std::string(key));
    }
}

// Moves the dirty cached values into the engine's store; tells whether any were.
bool ApplyForSave() {
    auto& state = DataStorageState::Get();
    StorageLock lock(state.lockObject);
    bool anyDirty = ApplyDirtyValues(state.cache);
    // Only a save that found something dirty restarts the cooldown, so an idle call does not delay
    // the next real change.
    if (anyDirty) state.lastSaveFrame = engine::Time::frameCount();
    return anyDirty;
}

template <class Container>
bool ApplyDirty(TextMap<Container>& containers) {
    bool anyDirty = false;
    for (auto& [key, container] : containers) {
        // The flag is read before Apply() runs, so the result tells what was pending on entry.
        // Apply() is called on each container, dirty or not.
        anyDirty = anyDirty || container.dirty;
        container.Apply();
    }
    return anyDirty;
}

}  // namespace

// The language makes the first call's initialisation thread-safe, so callers can reach lockObject
// without holding any lock.
DataStorageState& DataStorageState::Get() {
    // Never destroyed: threads still running at exit may use the store.
    static auto* state = new DataStorageState;
    return *state;
}

bool ApplyDirtyValues(DataStorage::Data& cache) {
    bool anyDirty = ApplyDirty(cache.dictionaryInt);
    // ApplyDirty() stands left of || on purpose: the other way round, a dirty int would
    // short-circuit the call and leave the floats and strings unapplied.
    anyDirty = ApplyDirty(cache.dictionaryFloat) || anyDirty;
    return ApplyDirty(cache.dictionaryString) || anyDirty;
}

int DataStorage::GetInt(std::string_view key, bool deviceSpecific, int defaultVal) {
    auto& state = DataStorageState::Get();
    StorageLock lock(state.lockObject);
    // RegisterInt() takes the same lock again, so this nesting depends on the lock being
    // re-entrant.
    RegisterInt(key, deviceSpecific);
    RecordDefault(state.defaultsInt, key, defaultVal);
    return FindOrAdd(state.cache.dictionaryInt, key).GetValue(defaultVal);
}

float DataStorage::GetFloat(std::string_view key, bool deviceSpecific, float defaultVal) {
    auto& state = DataStorageState::Get();
    StorageLock lock(state.lockObject);
    RegisterFloat(key, deviceSpecific);
    RecordDefault(state.defaultsFloat, key, defaultVal);
    return FindOrAdd(state.cache.dictionaryFloat, key).GetValue(defaultVal);
}

std::string DataStorage::GetString(std::string_view key, bool deviceSpecific, std::string_view defaultVal) {
    auto& state = DataStorageState::Get();
    StorageLock lock(state.lockObject);
    RegisterString(key, deviceSpecific);
    RecordDefault(state.defaultsString, key, defaultVal);
    return FindOrAdd(state.cache.dictionaryString, key).GetValue(std::string(defaultVal));
}

bool DataStorage::GetBool(std::string_view key, bool deviceSpecific, bool defaultValue) {
    // The default goes through the same 1 or 0 mapping that SetBool() stores, so the key is
    // registered and cached as an int.
    return GetInt(key, deviceSpecific, defaultValue ? 1 : 0) == 1;
}

std::optional<DateTime> DataStorage::GetDateTime(std::string_view key, bool deviceSpecific,
                                                 std::optional<DateTime> defaultVal) {
    // Reading with an empty default lets absence be told from a stored text. It also means the
    // recorded default is the empty text, not defaultVal.
    std::string text = GetString(key, deviceSpecific, "");
    if (text.empty()) return defaultVal;
    auto parsed = ParseDateTimeInvariant(text);
    // Unreadable text is reported but left in place, so later reads report it again until the key
    // is overwritten or deleted.
    if (!parsed) {
        LogException("DataStorage: \"" + std::string(key) + "\" does not hold a date-time: \"" + text + "\"");
        return defaultVal;
    }
    return parsed;
}

bool DataStorage::HasKey(std::string_view key) {
    auto& state = DataStorageState::Get();
    StorageLock lock(state.lockObject);
    const auto& cache = state.cache;
    // A value set in this run may not have reached the engine's store yet, so the caches are asked
    // too.
    return Store().HasKey(key) || cache.dictionaryInt.contains(key) || cache.dictionaryFloat.contains(key) ||
           cache.dictionaryString.contains(key);
}

void DataStorage::SetInt(std::string_view key, int val, bool deviceSpecific) {
    auto& state = DataStorageState::Get();
    StorageLock lock(state.lockObject);
    RegisterInt(key, deviceSpecific);
    FindOrAdd(state.cache.dictionaryInt, key).SetValue(val);
}

void DataStorage::SetFloat(std::string_view key, float val, bool deviceSpecific) {
    auto& state = DataStorageState::Get();
    StorageLock lock(state.lockObject);
    RegisterFloat(key, deviceSpecific);
    FindOrAdd(state.cache.dictionaryFloat, key).SetValue(val);
}

void DataStorage::SetString(std::string_view key, std::string_view val, bool deviceSpecific) {
    // This path neither registers the key nor waits for a save: DeleteKey() acts on the engine's
    // store straight away. It runs before the lock below because DeleteKey() takes its own.
    if (val.empty()) {
        DeleteKey(key);
        return;
    }
    auto& state = DataStorageState::Get();
    StorageLock lock(state.lockObject);
    RegisterString(key, deviceSpecific);
    FindOrAdd(state.cache.dictionaryString, key).SetValue(std::string(val));
}

void DataStorage::SetBool(std::string_view key, bool value, bool deviceSpecific) {
    SetInt(key, value ? 1 : 0, deviceSpecific);
}

void DataStorage::SetDateTime(std::string_view key, DateTime val, bool deviceSpecific) {
    SetString(key, FormatDateTimeInvariant(val), deviceSpecific);
}

// Registrations and recorded defaults survive a deletion; only the stored value and the cached
// entries go.
void DataStorage::DeleteKey(std::string_view key) {
    auto& state = DataStorageState::Get();
    StorageLock lock(state.lockObject);
    Store().DeleteKey(key);
    // Every type's entry goes: one left behind would read the deleted value back and a
    // dirty one would write it again at the next save.
    auto eraseFrom = [key](auto& map) {
        if (auto found = map.find(key); found != map.end()) map.erase(found);
    };
    eraseFrom(state.cache.dictionaryInt);
    eraseFrom(state.cache.dictionaryFloat);
    eraseFrom(state.cache.dictionaryString);
}

void DataStorage::DeleteAll() {
    auto& state = DataStorageState::Get();
    StorageLock lock(state.lockObject);
    Store().DeleteAll();
    // Without this, a dirty cached value would return to the store at the next save.
    state.cache.Clear();
}

// Decides under the lock whether to write, then writes after releasing it. Another thread may save
// in between; ApplyForSave() then finds nothing dirty and no second flush follows.
void DataStorage::Save(bool forced) {
    auto& state = DataStorageState::Get();
    bool write = false;
    {
        StorageLock lock(state.lockObject);
        int64_t frame = engine::Time::frameCount();
        // An unforced call normally waits out the cooldown: after a save in frame 600, frame 720
        // is refused and 721 is accepted. In a frame that already had a forced save it takes the
        // other branch and skips the cooldown, though it still flushes in the background.
        if (!forced && state.lastForceSaveFrame != frame) {
            write = frame > state.lastSaveFrame + FRAMES_COOLDOWN;
        } else {
            state.lastForceSaveFrame = frame;
            write = true;
        }
    }
    if (!write) return;
    if (forced) {
        ForcedSave();
    } else if (ApplyForSave()) {
        // The cadence's saves come in the middle of play; the frame does not wait for the disk.
        Store().FlushInBackground();
    }
}

// Called directly, this writes without touching lastForceSaveFrame; only Save() records that
// frame.
void DataStorage::ForcedSave() {
    // The engine's store has its own lock; other threads need not wait for the disk.
    if (ApplyForSave()) Store().Flush();
}

void DataStorage::RegisterInt(std::string_view key, bool deviceSpecific) {
    auto& state = DataStorageState::Get();
    StorageLock lock(state.lockObject);
    RegisterIn(state.usedKeysForInt, key, deviceSpecific);
}

void DataStorage::RegisterFloat(std::string_view key, bool deviceSpecific) {
    auto& state = DataStorageState::Get();
    StorageLock lock(state.lockObject);
    RegisterIn(state.usedKeysForFloat, key, deviceSpecific);
}

void DataStorage::RegisterString(std::string_view key, bool deviceSpecific) {
    auto& state = DataStorageState::Get();
    StorageLock lock(state.lockObject);
    RegisterIn(state.usedKeysForString, key, deviceSpecific);
}

int64_t DataStorage::lastSaveFrame() {
    auto& state = DataStorageState::Get();
    StorageLock lock(state.lockObject);
    return state.lastSaveFrame;
}

int64_t DataStorage::lastForceSaveFrame() {
    auto& state = DataStorageState::Get();
    StorageLock lock(state.lockObject);
    return state.lastForceSaveFrame;
}

// Dirty values are dropped, not saved, so a caller that wants to keep them must save first. The
// state object itself stays, since other threads may hold references to it.
void DataStorage::ResetRunState() {
    auto& state = DataStorageState::Get();
    StorageLock lock(state.lockObject);
    // With both frames at zero, the cooldown counts from frame 0, and an unforced save passes it
    // from frame 121 on.
    state.lastSaveFrame = 0;
    state.lastForceSaveFrame = 0;
    state.usedKeysForString.Clear();
    state.usedKeysForFloat.Clear();
    state.usedKeysForInt.Clear();
    state.defaultsString.clear();
    state.defaultsFloat.clear();
    state.defaultsInt.clear();
    state.cache.Clear();
}

// Called by the GetObject() template when reading fails, just before it returns no value. The key
// and the raw text are logged first so that the exception entry after them can be tied to its
// data.
void DataStorage::LogObjectFailure(std::string_view key, std::string_view text, std::string_view error) {
    engine::Log::Error("DataStorage: cannot read the object under \"" + std::string(key) + "\": " + std::string(text));
    engine::Log::Exception(error);
}

void DataStorage::LogException(std::string_view message) { engine::Log::Exception(message); }

}  // namespace Zentro
