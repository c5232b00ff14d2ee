/*
 * Builds a locale from a JSON file in stages: LoadFile parses, FromJson copies the members into
 * two parallel arrays, and GetLocale checks these and indexes them in a map. File and format
 * problems are logged and give an empty optional, while inconsistent arrays throw.
 * InstallEnglishLocale runs the stages and hands the result to Localizer.
 */
#include "ui/text/LocaleAsset.h"

#include <fstream>
#include <stdexcept>

#include "engine/Log.h"
#include "ui/text/Localizer.h"

bool LocaleAsset::Locale::TryToGet(std::string_view key, std::string& result) const {
    // The map's transparent comparator lets a string_view be searched for without building a
    // string. On a miss, result keeps its old value.
    auto found = texts_.find(key);
    if (found == texts_.end()) return false;
    result = found->second;
    return true;
}

bool LocaleAsset::Locale::Has(std::string_view key) const { return texts_.find(key) != texts_.end(); }

std::shared_ptr<LocaleAsset::Locale> LocaleAsset::GetLocale() const {
    // The arrays are public and can be filled without FromJson, so their pairing is checked before
    // indexing.
    if (m_Keys.size() != m_Values.size()) {
        throw std::invalid_argument("LocaleAsset has " + std::to_string(m_Keys.size()) + " keys but " +
                                    std::to_string(m_Values.size()) + " values");
    }
    std::map<std::string, std::string, std::less<>> texts;
    for (size_t i = 0; i < m_Keys.size(); ++i) {
        // emplace keeps the first entry and reports false for a repeated key.
        if (!texts.emplace(m_Keys[i], m_Values[i]).second) {
            throw std::invalid_argument("LocaleAsset has the key " + m_Keys[i] + " twice");
        }
    }
    return std::make_shared<Locale>(std::move(texts));
}

std::optional<LocaleAsset> LocaleAsset::FromJson(const nlohmann::json& document) {
    if (!document.is_object()) {
        engine::Log::Error("LocaleAsset: a locale is a JSON object of key to text");
        return std::nullopt;
    }
    LocaleAsset asset;
    for (const auto& [key, value] : document.items()) {
        if (!value.is_string()) {
            engine::Log::Error("LocaleAsset: the text of " + key + " is not a string");
            return std::nullopt;
        }
        asset.m_Keys.push_back(key);
        asset.m_Values.push_back(value.get<std::string>());
    }
    return asset;
}

std::optional<LocaleAsset> LocaleAsset::LoadFile(const std::filesystem::path& file) {
    std::ifstream stream(file);
    if (!stream) {
        engine::Log::Error("LocaleAsset: cannot read " + file.string());
        return std::nullopt;
    }
    // The last argument turns parse exceptions off; a syntax error gives a discarded value
    // instead, tested next.
    nlohmann::json document = nlohmann::json::parse(stream, nullptr, false);
    if (document.is_discarded()) {
        engine::Log::Error("LocaleAsset: " + file.string() + " is not JSON");
        return std::nullopt;
    }
    return FromJson(document);
}

bool InstallEnglishLocale(const std::filesystem::path& assetsFolder) {
    auto asset = LocaleAsset::LoadFile(assetsFolder / LocaleAsset::ENGLISH_FILE_NAME);
    if (!asset) return false;
    Localizer::AddLocale(asset->GetLocale());
    engine::Log::Record("Localizer: installed " + std::to_string(asset->m_Keys.size()) + " English texts");
    return true;
}
