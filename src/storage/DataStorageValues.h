#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "storage/DataStorage.h"
#include "storage/TextMap.h"

namespace Zentro {

// One cached value of the store. `dirty`: the cached value differs from what was last
// written to the engine's store.
template <class T>
class DataStorage::ValueContainer {
public:
    explicit ValueContainer(std::string_view key) : key(key) {}
    virtual ~ValueContainer() = default;

    // The cached value, else the engine's stored value (cached from then on), else
    // `defaultValue` (not cached).
    virtual T GetValue(T defaultValue) = 0;
    virtual void SetValue(T value) = 0;
    // Writes a dirty value to the engine's store.
    virtual void Apply() = 0;

    std::string key;
    bool dirty = false;
};

class DataStorage::ValueInt final : public DataStorage::ValueContainer<int> {
public:
    using ValueContainer::ValueContainer;
    int GetValue(int defaultValue) override;
    void SetValue(int value) override;
    void Apply() override;

    std::optional<int> val;
};

class DataStorage::ValueFloat final : public DataStorage::ValueContainer<float> {
public:
    using ValueContainer::ValueContainer;
    float GetValue(float defaultValue) override;
    void SetValue(float value) override;
    void Apply() override;

    std::optional<float> val;
};

class DataStorage::ValueString final : public DataStorage::ValueContainer<std::string> {
public:
    using ValueContainer::ValueContainer;
    std::string GetValue(std::string defaultValue) override;
    void SetValue(std::string value) override;
    void Apply() override;

    std::optional<std::string> val;
    bool filled = false;
};

struct DataStorage::Data {
    TextMap<ValueInt> dictionaryInt;
    TextMap<ValueFloat> dictionaryFloat;
    TextMap<ValueString> dictionaryString;

    void Clear() {
        dictionaryInt.clear();
        dictionaryFloat.clear();
        dictionaryString.clear();
    }
};

}  // namespace Zentro
