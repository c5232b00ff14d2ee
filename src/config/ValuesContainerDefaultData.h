#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Zentro {

// The built-in values of the flex keys, authored with the game (assets/defaults.json).
//
// File form: {"entries": [ {"type": "Long", "key": "game_mode", "value": 0}, ... ]}.
// "type" is a type name or its number. "value" is a JSON integer for Long, a number for
// Double, a string for String, a boolean for Bool; for TextAsset it is the asset's
// text: a string as it is, any other JSON (an object, an array) as its compact text.
// Title entries carry "title" and no value. "title", "useDefaultInEditor" and
// "useCustomKey" may appear on any entry and change no value.
struct ValuesContainerDefaultData {
    enum class ValuesContainerDefaultType { Long = 0, Double = 1, String = 2, Bool = 3, TextAsset = 4, Title = 5 };

    struct TextAsset {
        std::string name;
        std::string text;
    };

    struct ValuesContainerDefaultEntry {
        ValuesContainerDefaultType type = ValuesContainerDefaultType::Long;
        std::string key;
        int64_t longValue = 0;
        double doubleValue = 0.0;
        std::string stringValue;
        bool boolValue = false;
        std::optional<TextAsset> textAssetValue;
        std::string title;
        bool useDefaultInEditor = false;
        bool useCustomKey = false;
    };

    static constexpr const char* FILE_NAME = "defaults.json";

    std::vector<ValuesContainerDefaultEntry> entries;

    // Entries that do not fit the form are logged with their position and key and
    // left out; the others are kept in order. A document that is not an object with an
    // "entries" array gives no entries (logged).
    static ValuesContainerDefaultData FromJson(const nlohmann::json& document);
    // A missing or unreadable file, or one that is not JSON, gives no entries (logged):
    // every reader then falls back to its own call-site default.
    static ValuesContainerDefaultData LoadFile(const std::filesystem::path& file);
    // defaults.json in `assetsFolder`.
    static ValuesContainerDefaultData LoadFromAssets(const std::filesystem::path& assetsFolder);
};

const char* ValuesContainerDefaultTypeName(ValuesContainerDefaultData::ValuesContainerDefaultType type);

}  // namespace Zentro
