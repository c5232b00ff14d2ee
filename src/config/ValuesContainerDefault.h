#pragma once

#include <any>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/IValuesContainer.h"
#include "config/ValuesContainerDefaultData.h"
#include "storage/JsonFields.h"

namespace Zentro {

// The built-in defaults, overlaid with the last values seen (kept in the cache file
// so the next start begins with them before the remote service answers).
class ValuesContainerDefault : public IValuesContainer {
public:
    static constexpr const char* CACHE_FILE_NAME = "remoteConfigCache.json";

    // The cache file's content: longs and bools (1/0) as 32-bit integers, doubles as
    // 32-bit floats, texts as they are.
    struct Cache {
        std::map<std::string, int32_t> dictionaryInt;
        std::map<std::string, float> dictionaryFloat;
        std::map<std::string, std::string> dictionaryString;

        static constexpr auto JsonFields() {
            return std::tuple{JsonField{"dictionaryInt", &Cache::dictionaryInt},
                              JsonField{"dictionaryFloat", &Cache::dictionaryFloat},
                              JsonField{"dictionaryString", &Cache::dictionaryString}};
        }
    };

    // Builds the dictionaries from `data`, restores the last known values from the
    // cache file in `cacheDirectory` (and from the key/value store of older versions),
    // and subscribes to FlexValues.onUpdated to keep both current.
    ValuesContainerDefault(ValuesContainerDefaultData data, std::filesystem::path cacheDirectory);
    ~ValuesContainerDefault() override;
    ValuesContainerDefault(const ValuesContainerDefault&) = delete;
    ValuesContainerDefault& operator=(const ValuesContainerDefault&) = delete;

    engine::AtomicEvent<void()>& onUpdated() override { return onUpdated_; }
    bool loaded() const override { return true; }
    int64_t GetLong(std::string_view key, int64_t defaultValue) override;
    double GetDouble(std::string_view key, double defaultValue) override;
    std::string GetString(std::string_view key, std::string_view defaultValue) override;
    bool GetBool(std::string_view key, bool defaultValue) override;
    void MapKeyToType(const FlexObjectType& type, std::string_view key) override;
    std::any GetObjectOfType(std::string_view key, JsonUtil::SerializerMode mode, const FlexObjectType& type) override;
    std::vector<std::string> GetKeys() override { return keys; }

    void SetForceDefaultMode(bool force) { forceDefault = force; }

    std::filesystem::path CacheFilePath() const { return cacheDirectory_ / CACHE_FILE_NAME; }

    std::map<std::string, int64_t, std::less<>> dictionaryLong;
    std::map<std::string, double, std::less<>> dictionaryDouble;
    std::map<std::string, std::string, std::less<>> dictionaryString;
    std::map<std::string, bool, std::less<>> dictionaryBool;
    std::map<std::string, std::any, std::less<>> dictionaryObject;
    std::vector<std::string> keys;
    ValuesContainerDefaultData defaultData;
    bool forceDefault = false;
    Cache cache;

private:
    using Type = ValuesContainerDefaultData::ValuesContainerDefaultType;
    using Entry = ValuesContainerDefaultData::ValuesContainerDefaultEntry;

    void FillDictionaries();
    void Validate();
    void FlexValuesUpdated();
    const Entry* DefaultEntry(std::string_view key, Type type) const;

    // Cache file handling (ValuesContainerDefaultCache.cpp).
    void ReadCache();
    bool WriteCache() const;

    std::filesystem::path cacheDirectory_;
    engine::AtomicEvent<void()> onUpdated_;
    // Background parses check it so a result arriving after destruction is dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Zentro
