/*
 * Serves flex values from one map per type, seeded with the built-in entries and overlaid with the
 * values the last run left behind. Construction fills the maps first and restores the cache
 * second, because the restore walks the keys the maps already hold. When FlexValues announces an
 * update, those same keys are read again and both the maps and the cache file follow. Getters read
 * the maps, but look into the untouched built-in entries first while forceDefault is set. Parsed
 * objects share dictionaryObject, whether a direct read or a background parse produced them.
 */
#include "config/ValuesContainerDefault.h"

#include <cmath>
#include <limits>
#include <utility>

#include "config/FlexValues.h"
#include "engine/Log.h"
#include "storage/DataStorage.h"

namespace Zentro {

namespace {

// The cache file holds 32-bit numbers; a value it cannot hold is left out of it, so
// a later start falls back to the built-in value instead of a cut-off one.
std::optional<int32_t> AsCachedInt(int64_t value) {
    // The comparison is by value, so 2147483647 passes while 2147483648 gives nullopt and does not
    // wrap to a negative number.
    if (!std::in_range<int32_t>(value)) return std::nullopt;
    return static_cast<int32_t>(value);
}

std::optional<float> AsCachedFloat(double value) {
    // NaN and the infinities are refused first, then magnitudes above the largest float (about
    // 3.4e38). So 1e39 gives nullopt, while 0.1 passes and is rounded to the nearest float.
    if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(value);
}

// An absent value erases the key and does not leave the old entry alone. Otherwise a number that
// has outgrown the cache would leave its predecessor in the file, to be restored at the next
// start.
template <class Map, class Value>
void PutOrErase(Map& map, const std::string& key, const std::optional<Value>& value) {
    if (value) {
        map[key] = *value;
    } else {
        map.erase(key);
    }
}

}  // namespace

ValuesContainerDefault::ValuesContainerDefault(ValuesContainerDefaultData data, std::filesystem::path cacheDirectory)
    : defaultData(std::move(data)), cacheDirectory_(std::move(cacheDirectory)) {
    // The order matters: Validate walks the keys that FillDictionaries put in, and subscribing
    // last keeps this subscription from delivering an update into half-built maps.
    FillDictionaries();
    Validate();
    FlexValues::onUpdated().Add(this, &ValuesContainerDefault::FlexValuesUpdated);
}

ValuesContainerDefault::~ValuesContainerDefault() {
    // The subscription was made with a plain `this`, so it has to end before the object does.
    FlexValues::onUpdated().Remove(this, &ValuesContainerDefault::FlexValuesUpdated);
}

void ValuesContainerDefault::FillDictionaries() {
    for (const auto& entry : defaultData.entries) {
        // The key is listed before its type is looked at, so titles, repeated keys and assets
        // without text are in `keys` too. A listed key is therefore no proof of a value in the
        // maps.
        keys.push_back(entry.key);
        bool added = true;
        switch (entry.type) {
            // try_emplace leaves an existing element alone, so the first entry wins. Duplicates
            // are judged per map: a String and a TextAsset of the same key collide because both go
            // into dictionaryString, while a Long and a Double of the same key do not.
            case Type::Long: added = dictionaryLong.try_emplace(entry.key, entry.longValue).second; break;
            case Type::Double: added = dictionaryDouble.try_emplace(entry.key, entry.doubleValue).second; break;
            case Type::String: added = dictionaryString.try_emplace(entry.key, entry.stringValue).second; break;
            case Type::Bool: added = dictionaryBool.try_emplace(entry.key, entry.boolValue).second; break;
            case Type::TextAsset:
                if (!entry.textAssetValue) {
                    engine::Log::Error("Default value \"" + entry.key + "\" has no text asset");
                    break;
                }
                added = dictionaryString.try_emplace(entry.key, entry.textAssetValue->text).second;
                break;
            case Type::Title: break;
            default:
                engine::Log::Error("Unknown values container type: " + std::to_string(static_cast<int>(entry.type)));
                break;
        }
        if (!added) engine::Log::Warning("Default value \"" + entry.key + "\" is defined twice; the first one counts");
    }
}

// Settles the starting value of the built-in keys: the cache file wins over the old store, and the
// store over the built-in value. For example, a Long authored as 5, absent from the cache and
// stored as 7, ends as 7 in both the map and the cache. The result is written back at once, so the
// next start finds these keys in the file.
void ValuesContainerDefault::Validate() {
    ReadCache();
    // Earlier versions kept the last remote values in the key/value store under the
    // keys themselves; they move into the cache file once.
    std::vector<std::string> migrated;
    // Notes the key at the moment it is found, so the deletion at the end touches just the keys
    // taken over in this run. Keys already in the cache do not get this far.
    auto fromStore = [&migrated](const std::string& key) {
        if (!DataStorage::HasKey(key)) return false;
        migrated.push_back(key);
        return true;
    };
    for (auto [key, value] : std::map<std::string, bool, std::less<>>(dictionaryBool)) {
        if (auto cached = cache.dictionaryInt.find(key); cached != cache.dictionaryInt.end()) {
            // Bools share the integer map with longs. Just 1 reads as true, so a cached 2 would
            // give false.
            dictionaryBool[key] = cached->second == 1;
            continue;
        }
        const int stored = fromStore(key) ? DataStorage::GetInt(key, true, value ? 1 : 0) : (value ? 1 : 0);
        cache.dictionaryInt[key] = stored;
        dictionaryBool[key] = stored == 1;
    }
    for (auto [key, value] : std::map<std::string, double, std::less<>>(dictionaryDouble)) {
        if (auto cached = cache.dictionaryFloat.find(key); cached != cache.dictionaryFloat.end()) {
            // A plain widening of the float would show its rounding: 0.1f becomes
            // 0.10000000149011612. The conversion therefore goes through ShortestDouble.
            dictionaryDouble[key] = json_fields::ShortestDouble(cached->second);
            continue;
        }
        if (fromStore(key)) {
            const float stored = DataStorage::GetFloat(key, true, static_cast<float>(value));
            dictionaryDouble[key] = json_fields::ShortestDouble(stored);
        }
        // Reads the map again because the store may have replaced the built-in value just above. A
        // number the float cannot hold stays in the map and is missing from the file alone.
        PutOrErase(cache.dictionaryFloat, key, AsCachedFloat(dictionaryDouble[key]));
    }
    for (auto [key, value] : std::map<std::string, int64_t, std::less<>>(dictionaryLong)) {
        if (auto cached = cache.dictionaryInt.find(key); cached != cache.dictionaryInt.end()) {
            dictionaryLong[key] = cached->second;
            continue;
        }
        if (fromStore(key)) dictionaryLong[key] = DataStorage::GetInt(key, true, AsCachedInt(value).value_or(0));
        PutOrErase(cache.dictionaryInt, key, AsCachedInt(dictionaryLong[key]));
    }
    for (auto [key, value] : std::map<std::string, std::string, std::less<>>(dictionaryString)) {
        if (auto cached = cache.dictionaryString.find(key); cached != cache.dictionaryString.end()) {
            dictionaryString[key] = cached->second;
            continue;
        }
        const std::string stored = fromStore(key) ? DataStorage::GetString(key, true, value) : value;
        // An empty text is kept out of the file, so the next start begins with the built-in text
        // and not with an empty one.
        if (!stored.empty()) cache.dictionaryString[key] = stored;
        dictionaryString[key] = stored;
    }
    // The old store keys go only once their values are safely in the cache file.
    if (WriteCache()) {
        for (const auto& key : migrated) DataStorage::DeleteKey(key);
    }
}

// Follows FlexValues for the keys that have a built-in value; a key known just to another source
// is not added. Numbers and bools take over what comes, while an empty string counts as no answer
// and leaves the previous text, its parsed object and its cache entry in place.
void ValuesContainerDefault::FlexValuesUpdated() {
    for (const auto& [key, unused] : std::map<std::string, bool, std::less<>>(dictionaryBool)) {
        const bool value = FlexValues::GetBool(key);
        dictionaryBool[key] = value;
        cache.dictionaryInt[key] = value ? 1 : 0;
    }
    for (const auto& [key, unused] : std::map<std::string, double, std::less<>>(dictionaryDouble)) {
        const double value = FlexValues::GetDouble(key);
        dictionaryDouble[key] = value;
        PutOrErase(cache.dictionaryFloat, key, AsCachedFloat(value));
    }
    for (const auto& [key, unused] : std::map<std::string, int64_t, std::less<>>(dictionaryLong)) {
        const int64_t value = FlexValues::GetLong(key);
        dictionaryLong[key] = value;
        PutOrErase(cache.dictionaryInt, key, AsCachedInt(value));
    }
    for (const auto& [key, previous] : std::map<std::string, std::string, std::less<>>(dictionaryString)) {
        std::string value = FlexValues::GetString(key, "");
        if (value.empty()) continue;
        // A parsed object of the old text would otherwise outlive its text.
        if (value != previous) dictionaryObject.erase(key);
        // Copied before the move below, which leaves `value` without a dependable content.
        cache.dictionaryString[key] = value;
        dictionaryString[key] = std::move(value);
    }
    WriteCache();
}

// Searches in authored order, so the first entry matching key and type wins, as it does in the
// maps. A String request also accepts a TextAsset, provided its text is present; GetString relies
// on this when it dereferences textAssetValue unchecked.
const ValuesContainerDefault::Entry* ValuesContainerDefault::DefaultEntry(std::string_view key, Type type) const {
    for (const auto& entry : defaultData.entries) {
        if (entry.key != key) continue;
        const bool text = type == Type::String && entry.type == Type::TextAsset && entry.textAssetValue;
        if (entry.type == type || text) return &entry;
    }
    return nullptr;
}

// Force mode answers with the authored number, past cached and remote ones. Without a matching
// entry the search goes on to the map and then to `defaultValue`. The other typed getters keep the
// same order.
int64_t ValuesContainerDefault::GetLong(std::string_view key, int64_t defaultValue) {
    if (forceDefault) {
        if (const Entry* entry = DefaultEntry(key, Type::Long)) return entry->longValue;
    }
    auto found = dictionaryLong.find(key);
    return found != dictionaryLong.end() ? found->second : defaultValue;
}

double ValuesContainerDefault::GetDouble(std::string_view key, double defaultValue) {
    if (forceDefault) {
        if (const Entry* entry = DefaultEntry(key, Type::Double)) return entry->doubleValue;
    }
    auto found = dictionaryDouble.find(key);
    return found != dictionaryDouble.end() ? found->second : defaultValue;
}

std::string ValuesContainerDefault::GetString(std::string_view key, std::string_view defaultValue) {
    if (forceDefault) {
        if (const Entry* entry = DefaultEntry(key, Type::String)) {
            return entry->type == Type::TextAsset ? entry->textAssetValue->text : entry->stringValue;
        }
    }
    auto found = dictionaryString.find(key);
    return found != dictionaryString.end() ? found->second : std::string(defaultValue);
}

bool ValuesContainerDefault::GetBool(std::string_view key, bool defaultValue) {
    if (forceDefault) {
        if (const Entry* entry = DefaultEntry(key, Type::Bool)) return entry->boolValue;
    }
    auto found = dictionaryBool.find(key);
    return found != dictionaryBool.end() ? found->second : defaultValue;
}

// Tries an object parsed earlier, then the current text, then the built-in text. A stored object
// of another type fails Holds and is replaced by a fresh parse as the requested type.
std::any ValuesContainerDefault::GetObjectOfType(std::string_view key, JsonUtil::SerializerMode mode,
                                                 const FlexObjectType& type) {
    if (auto found = dictionaryObject.find(key); found != dictionaryObject.end() && type.Holds(found->second)) {
        return found->second;
    }
    auto isEmpty = [](const std::string& text) { return text.empty() || text == "{}"; };
    std::string text = GetString(key, "");
    if (isEmpty(text)) {
        const bool previous = forceDefault;
        // Makes GetString prefer the authored entry: with "{}" in the map and {"a":1} built in,
        // the second one is parsed. The previous setting is put back so a mode chosen through
        // SetForceDefaultMode survives the call.
        forceDefault = true;
        text = GetString(key, "");
        forceDefault = previous;
        if (isEmpty(text)) return {};
    }
    try {
        std::any object = type.read(text, mode);
        // An empty result is not stored, and neither is a parse that throws, so the next read
        // tries the text again.
        if (object.has_value()) dictionaryObject.insert_or_assign(std::string(key), object);
        return object;
    } catch (const std::exception& error) {
        engine::Log::Exception("Default value for JSON property " + std::string(key) +
                               " can't be parsed, reason: " + error.what());
        return {};
    }
}

void ValuesContainerDefault::MapKeyToType(const FlexObjectType& type, std::string_view key) {
    auto text = dictionaryString.find(key);
    // A key without text has nothing to parse, and an object already there is kept whatever its
    // type.
    if (text == dictionaryString.end() || dictionaryObject.contains(key)) return;
    std::weak_ptr<bool> alive = alive_;
    JsonUtil::DeserializeAsyncByType(text->second, type.json,
                                     [this, alive, key = std::string(key)](std::any object) {
                                         // `alive` has to be tested before dictionaryObject is
                                         // touched, since the callback holds a plain `this`.
                                         if (alive.expired() || !object.has_value()) return;
                                         dictionaryObject.insert_or_assign(key, std::move(object));
                                     });
}

}  // namespace Zentro
