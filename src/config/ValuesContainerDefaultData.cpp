/*
 * Turns the document of built-in values into a list of typed entries. Loading parses the file
 * without exceptions and hands the document on to be read item by item. Within an item the type is
 * read first, because it decides which field the value goes to and whether a key is required. The
 * helpers report a malformed item by throwing, and the loop in FromJson catches that per item, so
 * the items around it are still read.
 */
#include "config/ValuesContainerDefaultData.h"

#include <fstream>
#include <stdexcept>

#include "engine/Log.h"

namespace Zentro {

using Type = ValuesContainerDefaultData::ValuesContainerDefaultType;
using Entry = ValuesContainerDefaultData::ValuesContainerDefaultEntry;

namespace {

// Names are looked up through this list, so a type missing here could not be given by name, though
// its number would still be accepted.
constexpr Type ALL_TYPES[] = {Type::Long, Type::Double, Type::String, Type::Bool, Type::TextAsset, Type::Title};

// A name must match exactly, including case. A number is cast without a range check: 9 becomes a
// Type with no name, passes ReadValue without a value and is logged when the container fills its
// maps.
Type ParseType(const nlohmann::json& value) {
    if (value.is_number_integer()) return static_cast<Type>(value.get<int>());
    if (value.is_string()) {
        for (Type type : ALL_TYPES) {
            if (value.get<std::string>() == ValuesContainerDefaultTypeName(type)) return type;
        }
        throw std::invalid_argument("unknown type \"" + value.get<std::string>() + "\"");
    }
    throw std::invalid_argument("\"type\" must be a type name or number");
}

// The reference points into `item`, so it lasts as long as the document. A null counts as present;
// the checks in ReadValue then refuse it for a Long, while a TextAsset takes it as the text
// "null".
const nlohmann::json& RequireValue(const nlohmann::json& item) {
    auto found = item.find("value");
    if (found == item.end()) throw std::invalid_argument("no \"value\"");
    return *found;
}

void ReadValue(const nlohmann::json& item, Entry& entry) {
    switch (entry.type) {
        case Type::Long: {
            const auto& value = RequireValue(item);
            // 3.0 is refused as well, since the parser stores it as a floating-point number.
            // Nothing is rounded or cut to fit.
            if (!value.is_number_integer()) throw std::invalid_argument("a Long value must be a whole number");
            entry.longValue = value.get<int64_t>();
            break;
        }
        case Type::Double: {
            const auto& value = RequireValue(item);
            // Whole numbers are welcome here: 2 is read as 2.0.
            if (!value.is_number()) throw std::invalid_argument("a Double value must be a number");
            entry.doubleValue = value.get<double>();
            break;
        }
        case Type::String: {
            const auto& value = RequireValue(item);
            if (!value.is_string()) throw std::invalid_argument("a String value must be a string");
            entry.stringValue = value.get<std::string>();
            break;
        }
        case Type::Bool: {
            const auto& value = RequireValue(item);
            if (!value.is_boolean()) throw std::invalid_argument("a Bool value must be true or false");
            entry.boolValue = value.get<bool>();
            break;
        }
        case Type::TextAsset: {
            const auto& value = RequireValue(item);
            // A string is taken without its JSON quotes, while an object such as {"a": 1} becomes
            // the text {"a":1}. The asset is named after its key, so the key must have been read
            // before.
            entry.textAssetValue = ValuesContainerDefaultData::TextAsset{
                entry.key, value.is_string() ? value.get<std::string>() : value.dump()};
            break;
        }
        default:
            // Title and types this build does not know carry no value here; the
            // container reports the unknown ones.
            break;
    }
}

Entry ReadEntry(const nlohmann::json& item) {
    if (!item.is_object()) throw std::invalid_argument("an entry must be an object");
    Entry entry;
    // A missing "type" arrives in ParseType as null and is refused; the entry does not quietly
    // become a Long, the field's initial value.
    entry.type = ParseType(item.value("type", nlohmann::json()));
    if (auto key = item.find("key"); key != item.end()) {
        if (!key->is_string()) throw std::invalid_argument("\"key\" must be a string");
        entry.key = key->get<std::string>();
    }
    // This waits until the type is known, because a title may go without a key. An empty key
    // counts as missing.
    if (entry.type != Type::Title && entry.key.empty()) throw std::invalid_argument("no \"key\"");
    if (auto title = item.find("title"); title != item.end() && title->is_string()) entry.title = title->get<std::string>();
    // A flag that is present but not a boolean makes value() throw, which leaves the entry out,
    // whereas a title of the wrong type is merely ignored.
    entry.useDefaultInEditor = item.value("useDefaultInEditor", false);
    entry.useCustomKey = item.value("useCustomKey", false);
    ReadValue(item, entry);
    return entry;
}

}  // namespace

const char* ValuesContainerDefaultTypeName(Type type) {
    switch (type) {
        case Type::Long: return "Long";
        case Type::Double: return "Double";
        case Type::String: return "String";
        case Type::Bool: return "Bool";
        case Type::TextAsset: return "TextAsset";
        case Type::Title: return "Title";
    }
    // Reached for numbers outside the named types, which ParseType lets through.
    return "?";
}

ValuesContainerDefaultData ValuesContainerDefaultData::FromJson(const nlohmann::json& document) {
    ValuesContainerDefaultData data;
    // The order of the tests matters: indexing a const JSON object by a key it lacks is not
    // allowed, so contains comes first.
    if (!document.is_object() || !document.contains("entries") || !document["entries"].is_array()) {
        engine::Log::Error("Default values: the document has no \"entries\" array; no built-in values");
        return data;
    }
    const auto& items = document["entries"];
    for (size_t index = 0; index < items.size(); ++index) {
        try {
            // The entry is appended after ReadEntry has returned, so one that throws halfway
            // leaves nothing in the list.
            data.entries.push_back(ReadEntry(items[index]));
        } catch (const std::exception& e) {
            std::string key = items[index].is_object() ? items[index].value("key", std::string()) : std::string();
            engine::Log::Error("Default values: entry " + std::to_string(index) + " (" + key +
                               ") left out: " + e.what());
        }
    }
    return data;
}

ValuesContainerDefaultData ValuesContainerDefaultData::LoadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Log::Error("Default values: cannot read " + file.string() + "; no built-in values");
        return {};
    }
    // The last argument turns parse exceptions off; malformed text comes back as a discarded
    // value, tested next.
    auto document = nlohmann::json::parse(in, nullptr, false);
    if (document.is_discarded()) {
        engine::Log::Error("Default values: " + file.string() + " is not JSON; no built-in values");
        return {};
    }
    return FromJson(document);
}

ValuesContainerDefaultData ValuesContainerDefaultData::LoadFromAssets(const std::filesystem::path& assetsFolder) {
    return LoadFile(assetsFolder / FILE_NAME);
}

}  // namespace Zentro
