#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Zentro {

// Lets a map keyed by std::string be searched with a string_view without building a
// string, so reading a cached key allocates nothing.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

template <class Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

// The entry for `key`, constructed from the key when there is none.
template <class Value>
Value& FindOrAdd(TextMap<Value>& map, std::string_view key) {
    auto found = map.find(key);
    if (found != map.end()) return found->second;
    return map.try_emplace(std::string(key), key).first->second;
}

}  // namespace Zentro
