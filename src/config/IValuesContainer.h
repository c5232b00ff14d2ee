#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "config/FlexObjectType.h"
#include "storage/JsonUtil.h"

namespace Zentro {

// A source of flex values. Every getter answers the container's own value for the
// key, or `defaultValue` when it has none.
class IValuesContainer {
public:
    virtual ~IValuesContainer() = default;

    // The container has new values.
    virtual engine::AtomicEvent<void()>& onUpdated() = 0;
    // The container has finished its first load.
    virtual bool loaded() const = 0;
    virtual int64_t GetLong(std::string_view key, int64_t defaultValue) = 0;
    virtual double GetDouble(std::string_view key, double defaultValue) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) = 0;
    virtual bool GetBool(std::string_view key, bool defaultValue) = 0;
    // Registers `type` for background pre-parsing of the key's JSON text.
    virtual void MapKeyToType(const FlexObjectType& type, std::string_view key) = 0;
    // The key's object as `type` (an empty any for none).
    virtual std::any GetObjectOfType(std::string_view key, JsonUtil::SerializerMode mode,
                                     const FlexObjectType& type) = 0;
    virtual std::vector<std::string> GetKeys() = 0;

    template <class T>
    std::optional<T> GetObject(std::string_view key, JsonUtil::SerializerMode mode) {
        std::any object = GetObjectOfType(key, mode, FlexObjectType::Of<T>());
        if (const T* value = std::any_cast<T>(&object)) return *value;
        return std::nullopt;
    }
};

}  // namespace Zentro
