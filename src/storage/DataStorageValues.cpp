/*
 * Implements the cached values that stand between DataStorage and the engine's settings. A read
 * looks in the cache, then in the store, then falls back to the caller's default; a write changes
 * only the cache and marks it dirty until Apply passes it on. The containers take no lock
 * themselves.
 */
#include "storage/DataStorageValues.h"

#include <limits>
#include <utility>

#include "engine/Log.h"
#include "engine/StoredSettings.h"

namespace Zentro {
namespace {

using engine::StoredSettings;

StoredSettings& Store() { return StoredSettings::Instance(); }

const char* KindName(StoredSettings::Kind kind) {
    switch (kind) {
        case StoredSettings::Kind::Integer: return "an integer";
        case StoredSettings::Kind::Float: return "a float";
        case StoredSettings::Kind::Text: return "a text";
    }
    return "an unknown kind";
}

// A stored value of another kind is left in the store untouched; the read gets the
// default, so nothing is lost unless the caller writes the key.
void WarnKindMismatch(const std::string& key, StoredSettings::Kind found, const char* wanted) {
    engine::Log::Warning("DataStorage: \"" + key + "\" holds " + KindName(found) + ", not " + wanted +
                         "; the default is used");
}

// False means "use the default", for a missing key silently and for a mismatched kind with a
// warning.
bool StoredAs(const std::string& key, StoredSettings::Kind wanted, const char* wantedName) {
    auto kind = Store().KindOf(key);
    if (!kind) return false;
    // An integer may serve a float read, so a stored 3 reads as 3.0. The reverse is refused: a
    // stored 2.5 read as an integer gives the default.
    bool fits = *kind == wanted || (wanted == StoredSettings::Kind::Float && *kind == StoredSettings::Kind::Integer);
    if (!fits) WarnKindMismatch(key, *kind, wantedName);
    return fits;
}

}  // namespace

int DataStorage::ValueInt::GetValue(int defaultValue) {
    if (val) return *val;
    if (!Store().HasKey(key)) return defaultValue;
    // Caching the default first settles the mismatch and out-of-range cases: later reads return it
    // without another warning. `dirty` stays false, so Apply does not overwrite the stored value.
    val = defaultValue;
    if (StoredAs(key, StoredSettings::Kind::Integer, "an integer")) {
        int64_t stored = Store().GetInt(key, defaultValue);
        // The store holds 64 bits; 3000000000 would change its value in the cast, so it takes the
        // warning branch instead.
        if (std::in_range<int>(stored)) {
            val = static_cast<int>(stored);
        } else {
            engine::Log::Warning("DataStorage: \"" + key + "\" holds " + std::to_string(stored) +
                                 ", outside the integer range; the default is used");
        }
    }
    return *val;
}

void DataStorage::ValueInt::SetValue(int value) {
    // With nothing cached the write counts as a change, since the stored value has not been
    // compared. Setting an equal value leaves an earlier dirty mark in place.
    if (!val || *val != value) dirty = true;
    val = value;
}

void DataStorage::ValueInt::Apply() {
    if (!dirty || !val) return;
    Store().SetInt(key, *val);
    dirty = false;
}

float DataStorage::ValueFloat::GetValue(float defaultValue) {
    if (val) return *val;
    if (!Store().HasKey(key)) return defaultValue;
    val = defaultValue;
    if (StoredAs(key, StoredSettings::Kind::Float, "a float")) {
        val = static_cast<float>(Store().GetFloat(key, defaultValue));
    }
    return *val;
}

void DataStorage::ValueFloat::SetValue(float value) {
    // A NaN never equals itself; two NaNs count as the same value so it is not rewritten.
    if (!val || !(*val == value || (*val != *val && value != value))) dirty = true;
    val = value;
}

void DataStorage::ValueFloat::Apply() {
    if (!dirty || !val) return;
    Store().SetFloat(key, *val);
    dirty = false;
}

std::string DataStorage::ValueString::GetValue(std::string defaultValue) {
    // `filled` covers a text that was set but not yet applied: the store lacks the key, yet the
    // cached text must be returned.
    if (!filled && !Store().HasKey(key)) return defaultValue;
    if (!val) {
        // Only one branch runs, so moving the default in the second cannot affect its use in the
        // first.
        val = StoredAs(key, StoredSettings::Kind::Text, "a text") ? Store().GetString(key, defaultValue)
                                                                  : std::move(defaultValue);
    }
    filled = true;
    return *val;
}

void DataStorage::ValueString::SetValue(std::string value) {
    if (!val || *val != value) dirty = true;
    filled = true;
    val = std::move(value);
}

void DataStorage::ValueString::Apply() {
    if (!dirty) return;
    if (val) Store().SetString(key, *val);
    dirty = false;
}

}  // namespace Zentro
