#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "config/FlexObjectType.h"
#include "config/IValuesContainer.h"

namespace Zentro {

// The one place the game reads tunable values. Containers are asked in list order,
// each with the answer so far as its default, so the last container that has a key
// decides: with [defaults, remote] a remote value beats the built-in one, which beats
// the caller's default. Main thread only, except adding and removing listeners.
class FlexValues {
public:
    using Containers = std::vector<std::shared_ptr<IValuesContainer>>;

    FlexValues() = delete;

    // Raised whenever any container reports new values; readers re-read in it.
    static engine::AtomicEvent<void()>& onUpdated();
    static const Containers& containers();
    static const std::map<std::string, FlexObjectType, std::less<>>& mappedTypes();

    // Replaces the container list; each container's onUpdated raises ours.
    static void Setup(Containers valuesContainers);

    // `forceDefault` answers from the built-in defaults only.
    static int64_t GetLong(std::string_view key, int64_t defaultValue = 0, bool forceDefault = false);
    static double GetDouble(std::string_view key, double defaultValue = 0.0, bool forceDefault = false);
    // An empty text from a container never hides an earlier non-empty one.
    static std::string GetString(std::string_view key, std::string_view defaultValue = "", bool forceDefault = false);
    static bool GetBool(std::string_view key, bool defaultValue = false, bool forceDefault = false);

    // The last container's object for the key; none when no container has one.
    template <class T>
    static std::optional<T> GetObject(std::string_view key, JsonUtil::SerializerMode mode);
    template <class T>
    static void MapKeyToType(std::string_view key) {
        MapKeyToType(FlexObjectType::Of<T>(), key);
    }
    static void MapKeyToType(const FlexObjectType& type, std::string_view key);

    static void ForceUpdate();
    static void UnsubscribeAll();

    // Back to a fresh process: no containers, no mapped types, no listeners (tests).
    static void ResetAll();

private:
    static std::any GetObjectOfType(std::string_view key, JsonUtil::SerializerMode mode, const FlexObjectType& type);
};

template <class T>
std::optional<T> FlexValues::GetObject(std::string_view key, JsonUtil::SerializerMode mode) {
    std::any object = GetObjectOfType(key, mode, FlexObjectType::Of<T>());
    if (const T* value = std::any_cast<T>(&object)) return *value;
    return std::nullopt;
}

}  // namespace Zentro
