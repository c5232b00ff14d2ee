#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/text/ILocale.h"

// Keys and their texts as authored: two arrays of equal length.
class LocaleAsset {
public:
    class Locale final : public ILocale {
    public:
        explicit Locale(std::map<std::string, std::string, std::less<>> texts) : texts_(std::move(texts)) {}
        bool TryToGet(std::string_view key, std::string& result) const override;
        bool Has(std::string_view key) const override;
        size_t size() const { return texts_.size(); }

    private:
        std::map<std::string, std::string, std::less<>> texts_;
    };

    static constexpr const char* ENGLISH_FILE_NAME = "locale-en.json";

    std::vector<std::string> m_Keys;
    std::vector<std::string> m_Values;

    // Throws std::invalid_argument for arrays of different length or a duplicate key.
    std::shared_ptr<Locale> GetLocale() const;

    // {"KEY": "text", ...}; anything but an object of strings is logged and gives none.
    static std::optional<LocaleAsset> FromJson(const nlohmann::json& document);
    static std::optional<LocaleAsset> LoadFile(const std::filesystem::path& file);
};

// Reads locale-en.json from `assetsFolder` and installs it; false (logged) when it
// cannot, and the keys then show as themselves.
bool InstallEnglishLocale(const std::filesystem::path& assetsFolder);
