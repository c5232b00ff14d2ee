/*
 * Exports the store's registered keys as one JSON text with "float", "int" and "string" objects,
 * and applies such a text back. Export walks copies of the key registries and reads the values
 * through the ordinary getters. Import parses the text, turns its entries into a list of typed
 * assignments, and only then empties the cache and calls the setters, so an unreadable text
 * changes nothing. Both directions work under the store's recursive lock, which import releases
 * before it flushes.
 */
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/StoredSettings.h"
#include "storage/DataStorage.h"
#include "storage/DataStorageState.h"
#include "storage/NumberText.h"
#include "storage/StringCompression.h"

namespace Zentro {
namespace {

using Json = nlohmann::ordered_json;

// One value a snapshot assigns, checked before anything in the store changes.
struct Assignment {
    std::string key;
    // The alternative held here picks the setter in Assign, so a number meant for a float key has
    // to be stored as a float even when it is whole.
    std::variant<int, float, std::string> value;
};

// The replace handler writes U+FFFD for bytes that are not UTF-8; the default handler would throw
// and lose the whole output.
std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// A JSON text member stands for its text; any other value for its JSON.
std::string ValueText(const Json& value) {
    // Both 5 and "5" give the text 5, so the number parsers accept quoted and bare numbers alike.
    return value.is_string() ? value.get<std::string>() : Dump(value);
}

void LogSkipped(const std::string& key, const Json& value, const char* why) {
    engine::Log::Warning("DataStorage: snapshot entry \"" + key + "\" = " + Dump(value) + " skipped: " + why);
}

template <class Each>
void WalkSection(const std::string& name, const Json& section, Each&& each) {
    // A malformed section costs only its own entries; PlanAssignments goes on with the next
    // member.
    if (!section.is_object()) {
        LogSkipped(name, section, "the section is not an object");
        return;
    }
    for (auto it = section.begin(); it != section.end(); ++it) each(it.key(), it.value());
}

void AddFloat(std::vector<Assignment>& plan, const std::string& key, const Json& value) {
    if (auto number = number_text::ParseFloat(ValueText(value))) plan.push_back({key, *number});
    else LogSkipped(key, value, "not a float");
}

void AddInt(std::vector<Assignment>& plan, const std::string& key, const Json& value) {
    if (auto number = number_text::ParseInt(ValueText(value))) plan.push_back({key, *number});
    else LogSkipped(key, value, "not a 32-bit integer");
}

// A member outside the three sections: the flat form of older snapshots.
void AddFlat(std::vector<Assignment>& plan, const std::string& key, const Json& value,
             const DataStorageState& state) {
    std::string text = ValueText(value);
    // A key's registered type outranks the look of its value: 7 for a key registered as a string
    // stays the text "7". A key in several registries counts as float first, then int. A value
    // that does not parse as the registered type is logged and dropped, not tried as another type.
    if (state.usedKeysForFloat.Contains(key)) return AddFloat(plan, key, value);
    if (state.usedKeysForInt.Contains(key)) return AddInt(plan, key, value);
    if (state.usedKeysForString.Contains(key)) return plan.push_back({key, text});
    // For an unregistered key the first parser that accepts the text wins, int before float, so 12
    // and "12" both become an int. Swapping the two would turn whole numbers into floats.
    if (auto number = number_text::ParseInt(text)) return plan.push_back({key, *number});
    if (auto number = number_text::ParseFloat(text)) return plan.push_back({key, *number});
    // Numbers in range were taken above; a float beyond range must not become a text.
    if (value.is_number()) return LogSkipped(key, value, "out of range");
    // Without this check ValueText's result would be stored as the four-letter text "null".
    if (value.is_null()) return LogSkipped(key, value, "null");
    plan.push_back({key, text});
}

// Collects assignments in document order without touching the store. Sections and flat members may
// be mixed in one document; the three section names are reserved, so a flat key called "int" is
// read as a section.
std::vector<Assignment> PlanAssignments(const Json& document, const DataStorageState& state) {
    std::vector<Assignment> plan;
    for (auto it = document.begin(); it != document.end(); ++it) {
        const std::string& name = it.key();
        const Json& value = it.value();
        if (name == "float") {
            WalkSection(name, value, [&](const std::string& key, const Json& v) { AddFloat(plan, key, v); });
        } else if (name == "int") {
            WalkSection(name, value, [&](const std::string& key, const Json& v) { AddInt(plan, key, v); });
        } else if (name == "string") {
            WalkSection(name, value, [&](const std::string& key, const Json& v) {
                // Null entries are dropped silently here, since ValueText would turn them into the
                // text "null".
                if (!v.is_null()) plan.push_back({key, ValueText(v)});
            });
        } else {
            AddFlat(plan, name, value, state);
        }
    }
    return plan;
}

// An empty object does not count as a plain snapshot, so "{}" goes on to the decompression
// attempt.
bool IsUsableDocument(const Json& document) { return document.is_object() && !document.empty(); }

std::optional<Json> ParseSnapshotDocument(std::string_view dataString) {
    // With the last argument false, malformed input gives a discarded value instead of an
    // exception, which lets the compressed form be tried next.
    Json plain = Json::parse(dataString.begin(), dataString.end(), nullptr, false);
    if (!plain.is_discarded() && IsUsableDocument(plain)) return plain;
    try {
        // A failed decompression, malformed JSON and JSON that is not an object all end in the
        // handler below, which logs the reason and returns no document.
        std::string text = StringCompression::Decompress(dataString);
        Json unpacked = Json::parse(text);
        if (!unpacked.is_object()) throw JsonError(std::string("a snapshot is an object, not ") + unpacked.type_name());
        return unpacked;
    } catch (const std::exception& error) {
        engine::Log::Exception(std::string("DataStorage: the snapshot is neither JSON nor compressed JSON: ") +
                               error.what());
        return std::nullopt;
    }
}

void Assign(const Assignment& assignment) {
    const std::string& key = assignment.key;
    if (auto* i = std::get_if<int>(&assignment.value)) DataStorage::SetInt(key, *i, false);
    else if (auto* f = std::get_if<float>(&assignment.value)) DataStorage::SetFloat(key, *f, false);
    else DataStorage::SetString(key, std::get<std::string>(assignment.value), false);
}

template <class Read>
void AddSection(Json& section, const KeyRegistry& registry, bool deviceSpecific, Read&& read) {
    for (const std::string& key : registry.Keys()) {
        // A key without a recorded flag counts as not device-specific and is therefore exported.
        bool keyIsDeviceSpecific = registry.FlagOf(key).value_or(false);
        if (keyIsDeviceSpecific && !deviceSpecific) continue;
        // A read that throws costs only its own key. The right side of the assignment is evaluated
        // first, so the failed key leaves no null member behind.
        try {
            section[key] = read(key, keyIsDeviceSpecific);
        } catch (const std::exception& error) {
            engine::Log::Exception("DataStorage: snapshot of \"" + key + "\" failed: " + error.what());
        }
    }
}

// Gives the default recorded for the key, or `fallback` if there is none, so an export of an unset
// key shows the recorded default.
template <class Value>
Value RecordedDefault(const TextMap<Value>& defaults, const std::string& key, Value fallback) {
    auto found = defaults.find(key);
    return found == defaults.end() ? fallback : found->second;
}

}  // namespace

std::string DataStorage::GetSnapshot(bool deviceSpecific) {
    auto& state = DataStorageState::Get();
    // The mutex is recursive, so DataStorage calls made below can lock it again on this thread.
    StorageLock lock(state.lockObject);
    // All three sections exist even when empty, and the ordered JSON type keeps them in this
    // order: an empty store gives {"float":{},"int":{},"string":{}}.
    Json snapshot = {{"float", Json::object()}, {"int", Json::object()}, {"string", Json::object()}};
    // Each read registers its key again; walking copies keeps the lists out of reach.
    auto floatKeys = state.usedKeysForFloat;
    AddSection(snapshot["float"], floatKeys, deviceSpecific, [&](const std::string& key, bool flag) {
        return json_fields::ShortestDouble(GetFloat(key, flag, RecordedDefault(state.defaultsFloat, key, 0.0f)));
    });
    auto intKeys = state.usedKeysForInt;
    AddSection(snapshot["int"], intKeys, deviceSpecific, [&](const std::string& key, bool flag) {
        return GetInt(key, flag, RecordedDefault(state.defaultsInt, key, 0));
    });
    auto stringKeys = state.usedKeysForString;
    AddSection(snapshot["string"], stringKeys, deviceSpecific, [&](const std::string& key, bool flag) {
        return GetString(key, flag, RecordedDefault(state.defaultsString, key, std::string()));
    });
    return Dump(snapshot);
}

// Merges the snapshot into the store: nothing here removes a key, so stored values the snapshot
// does not mention remain.
void DataStorage::ApplySnapshot(std::string_view dataString) {
    auto document = ParseSnapshotDocument(dataString);
    if (!document) return;
    auto& state = DataStorageState::Get();
    {
        StorageLock lock(state.lockObject);
        // The plan is complete before the first setter runs, so type choices rest on the
        // registries as they were on entry.
        std::vector<Assignment> plan = PlanAssignments(*document, state);
        // Values changed in this run but not yet saved would vanish with the cache.
        ApplyDirtyValues(state.cache);
        state.cache.Clear();
        for (const Assignment& assignment : plan) Assign(assignment);
        // Hands newly assigned values that are still dirty to the engine's store, so that the
        // flush below covers them.
        ApplyDirtyValues(state.cache);
    }
    // Runs after the inner scope has released the lock, so other threads can use the store during
    // the flush.
    engine::StoredSettings::Instance().Flush();
    engine::Log::Record("Snapshot applied!");
}

}  // namespace Zentro
