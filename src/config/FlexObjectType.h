#pragma once

#include <any>
#include <functional>
#include <string_view>
#include <typeindex>

#include "storage/JsonUtil.h"

namespace Zentro {

// A record type chosen at run time: how flex values parse a key's JSON text into it.
// `json` parses with the general library (background pre-parsing); `read` honours
// the caller's serializer mode. Both throw on text that does not fit.
struct FlexObjectType {
    std::type_index id;
    JsonUtil::JsonType json;
    std::function<std::any(std::string_view, JsonUtil::SerializerMode)> read;

    template <class T>
    static FlexObjectType Of() {
        return FlexObjectType{std::type_index(typeid(T)), JsonUtil::TypeOf<T>(),
                              [](std::string_view text, JsonUtil::SerializerMode mode) {
                                  return std::any(JsonUtil::Deserialize<T>(text, mode));
                              }};
    }

    bool Holds(const std::any& object) const { return object.has_value() && std::type_index(object.type()) == id; }
};

}  // namespace Zentro
