#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/Assert.h"
#include "storage/JsonFields.h"

namespace Zentro::Analytics {

// One parameter value of an analytics event: an integer, a floating number, a text,
// or null. Integers and floats are kept wide (int64, double) so a value written to
// the local buffer and read back is the same value of the same kind.
class AnalyticsValue {
public:
    AnalyticsValue() = default;
    AnalyticsValue(std::nullptr_t) {}

    template <std::integral T>
        requires(!std::same_as<T, bool>)
    AnalyticsValue(T value) : value_(static_cast<int64_t>(value)) {
        ENGINE_ASSERT(std::in_range<int64_t>(value), "analytics integers must fit a signed 64-bit integer");
    }
    // A float keeps its shortest text, so 0.1f stays 0.1 instead of 0.10000000149.
    AnalyticsValue(float value) : value_(json_fields::ShortestDouble(value)) {}
    AnalyticsValue(double value) : value_(value) {}
    // A null character pointer is a null value, not a crash.
    AnalyticsValue(const char* text) : value_(FromCharPointer(text)) {}
    AnalyticsValue(std::string text) : value_(std::move(text)) {}
    AnalyticsValue(std::string_view text) : value_(std::string(text)) {}

    bool isNull() const { return std::holds_alternative<std::nullptr_t>(value_); }
    bool isInteger() const { return std::holds_alternative<int64_t>(value_); }
    bool isFloat() const { return std::holds_alternative<double>(value_); }
    bool isText() const { return std::holds_alternative<std::string>(value_); }

    int64_t integer() const;
    double number() const;  // integers widened
    const std::string& text() const;

    // Texts as they are, numbers in the invariant culture, null as an empty text.
    std::string ToString() const;

    bool operator==(const AnalyticsValue& other) const = default;

    template <class Json>
    friend void to_json(Json& out, const AnalyticsValue& value) {
        std::visit([&](const auto& held) { out = held; }, value.value_);
    }
    // Throws JsonError for booleans, arrays and objects: the buffer never writes them.
    template <class Json>
    friend void from_json(const Json& in, AnalyticsValue& value) {
        if (in.is_null()) {
            value = AnalyticsValue();
        } else if (in.is_number_unsigned()) {
            auto unsignedValue = in.template get<uint64_t>();
            value = std::in_range<int64_t>(unsignedValue) ? AnalyticsValue(static_cast<int64_t>(unsignedValue))
                                                          : AnalyticsValue(static_cast<double>(unsignedValue));
        } else if (in.is_number_integer()) {
            value = AnalyticsValue(in.template get<int64_t>());
        } else if (in.is_number_float()) {
            value = AnalyticsValue(in.template get<double>());
        } else if (in.is_string()) {
            value = AnalyticsValue(in.template get<std::string>());
        } else {
            throw JsonError(std::string("an analytics value is a number, a text or null, not ") + in.type_name());
        }
    }

private:
    using Storage = std::variant<std::nullptr_t, int64_t, double, std::string>;

    static Storage FromCharPointer(const char* text) {
        if (text == nullptr) return Storage(nullptr);
        return Storage(std::string(text));
    }

    Storage value_{nullptr};
};

using AnalyticsData = std::map<std::string, AnalyticsValue>;

}  // namespace Zentro::Analytics
