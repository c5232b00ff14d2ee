#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Zentro {

// One stored member of a record: its JSON name and where it lives.
template <class Owner, class Member>
struct JsonField {
    const char* name;
    Member Owner::*member;
};

// A record lists its stored members once, in the order they are written, and that
// one list serves reading and writing in every JsonUtil mode:
//
//   struct SavedScore {
//       int score = 0;
//       std::string name;
//       static constexpr auto JsonFields() {
//           return std::tuple{JsonField{"score", &SavedScore::score},
//                             JsonField{"name", &SavedScore::name}};
//       }
//   };
//
// Members may be bool, integers, enums, float, double, std::string, std::optional,
// std::vector, std::map with text keys, and other records. A member absent from the
// text keeps its default; unknown members are ignored.
template <class T>
concept JsonRecord = requires { T::JsonFields(); };

// A text whose JSON does not fit the record it is read into.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace json_fields {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsTextMap : std::false_type {};
template <class V, class C, class A>
struct IsTextMap<std::map<std::string, V, C, A>> : std::true_type {};

// Floats are written through their shortest text so 0.1f reads "0.1", not the
// widened double 0.10000000149011612.
inline double ShortestDouble(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    double widened = 0;
    std::from_chars(buffer, end, widened);
    return widened;
}

template <class Json>
std::string Describe(const Json& value) {
    return value.type_name();
}

template <class Json, class T>
void Write(Json& out, const T& value);

template <class Json, class T>
void Read(const Json& in, T& value);

template <class Json, class T>
void WriteRecord(Json& out, const T& record) {
    out = Json::object();
    std::apply([&](const auto&... field) { (Write(out[field.name], record.*(field.member)), ...); },
               T::JsonFields());
}

template <class Json, class Field, class T>
void ReadField(const Json& in, const Field& field, T& record) {
    auto found = in.find(field.name);
    if (found == in.end()) return;
    auto& member = record.*(field.member);
    using Member = std::remove_cvref_t<decltype(member)>;
    if (found->is_null()) {
        // A null keeps the default, as an absent member does; only optionals hold "none".
        if constexpr (IsOptional<Member>::value) member.reset();
        return;
    }
    try {
        Read(*found, member);
    } catch (const JsonError& error) {
        throw JsonError(std::string("member \"") + field.name + "\": " + error.what());
    }
}

template <class Json, class T>
void ReadRecord(const Json& in, T& record) {
    if (!in.is_object()) throw JsonError("expected an object, found " + Describe(in));
    std::apply([&](const auto&... field) { (ReadField(in, field, record), ...); }, T::JsonFields());
}

template <class T, class Json>
T ReadInteger(const Json& in) {
    if (in.is_number_unsigned()) {
        auto value = in.template get<uint64_t>();
        if (value <= static_cast<uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(value);
    } else if (in.is_number_integer()) {
        auto value = in.template get<int64_t>();
        if (std::in_range<T>(value)) return static_cast<T>(value);
    } else if (in.is_number_float()) {
        // 3.0 is an integer written by a float-minded writer; 3.5 or 1e30 is not.
        double value = in.template get<double>();
        if (std::trunc(value) == value && value >= static_cast<double>(std::numeric_limits<T>::lowest()) &&
            value <= static_cast<double>(std::numeric_limits<T>::max())) {
            return static_cast<T>(value);
        }
    } else {
        throw JsonError("expected an integer, found " + Describe(in));
    }
    throw JsonError("number " + in.dump() + " does not fit the integer member");
}

template <class Json, class T>
void Write(Json& out, const T& value) {
    if constexpr (JsonRecord<T>) {
        WriteRecord(out, value);
    } else if constexpr (IsOptional<T>::value) {
        if (value) Write(out, *value);
        else out = nullptr;
    } else if constexpr (std::is_same_v<T, float>) {
        out = ShortestDouble(value);
    } else if constexpr (std::is_enum_v<T>) {
        out = static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (IsVector<T>::value) {
        out = Json::array();
        for (const auto& element : value) Write(out.emplace_back(), element);
    } else if constexpr (IsTextMap<T>::value) {
        out = Json::object();
        for (const auto& [key, element] : value) Write(out[key], element);
    } else {
        out = value;
    }
}

template <class Json, class T>
void Read(const Json& in, T& value) {
    if constexpr (JsonRecord<T>) {
        ReadRecord(in, value);
    } else if constexpr (IsOptional<T>::value) {
        if (in.is_null()) {
            value.reset();
        } else {
            typename T::value_type inner{};
            Read(in, inner);
            value = std::move(inner);
        }
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!in.is_boolean()) throw JsonError("expected a boolean, found " + Describe(in));
        value = in.template get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        value = static_cast<T>(ReadInteger<std::underlying_type_t<T>>(in));
    } else if constexpr (std::is_integral_v<T>) {
        value = ReadInteger<T>(in);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!in.is_number()) throw JsonError("expected a number, found " + Describe(in));
        double number = in.template get<double>();
        if (std::isfinite(number) && std::abs(number) > static_cast<double>(std::numeric_limits<T>::max())) {
            throw JsonError("number " + in.dump() + " does not fit the float member");
        }
        value = static_cast<T>(number);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!in.is_string()) throw JsonError("expected a text, found " + Describe(in));
        value = in.template get<std::string>();
    } else if constexpr (IsVector<T>::value) {
        if (!in.is_array()) throw JsonError("expected an array, found " + Describe(in));
        T elements;
        elements.reserve(in.size());
        for (const auto& element : in) Read(element, elements.emplace_back());
        value = std::move(elements);
    } else if constexpr (IsTextMap<T>::value) {
        if (!in.is_object()) throw JsonError("expected an object, found " + Describe(in));
        T elements;
        for (auto it = in.begin(); it != in.end(); ++it) Read(it.value(), elements[it.key()]);
        value = std::move(elements);
    } else {
        in.get_to(value);
    }
}

// Removes members whose value is null, at every depth (array elements stay).
template <class Json>
void StripNullMembers(Json& value) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end();) {
            if (it->is_null()) {
                it = value.erase(it);
            } else {
                StripNullMembers(*it);
                ++it;
            }
        }
    } else if (value.is_array()) {
        for (auto& element : value) StripNullMembers(element);
    }
}

}  // namespace json_fields
}  // namespace Zentro

// Lets records travel inside any nlohmann::json value: j = record; j.get<Record>().
namespace nlohmann {
template <class T>
    requires Zentro::JsonRecord<T>
struct adl_serializer<T, void> {
    template <class Json>
    static void to_json(Json& out, const T& record) {
        Zentro::json_fields::WriteRecord(out, record);
    }
    template <class Json>
    static void from_json(const Json& in, T& record) {
        Zentro::json_fields::ReadRecord(in, record);
    }
};
}  // namespace nlohmann
