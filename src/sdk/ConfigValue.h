#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sdk {

// Where a remote-configuration value came from. Only Remote values were sent by
// the service; the others are what it answers for keys it was never sent.
enum class ValueSource { Static, Default, Remote };

const char* ValueSourceName(ValueSource source);

// One value as the service keeps it: a text, read as the caller's type.
struct ConfigValue {
    std::string text;
    ValueSource source = ValueSource::Default;

    const std::string& StringValue() const { return text; }
    // Whole numbers; a decimal text is cut toward zero; anything else is 0.
    int64_t LongValue() const { return AsLong().value_or(0); }
    // 0 for a text that is not a number.
    double DoubleValue() const { return AsDouble().value_or(0.0); }
    // "true", "1", "yes", "on" (any case) are true; everything else false.
    bool BooleanValue() const { return AsBool().value_or(false); }

    // The same readings, with none for a text that is not of the type.
    std::optional<int64_t> AsLong() const;
    std::optional<double> AsDouble() const;
    // "false", "0", "no", "off" read false.
    std::optional<bool> AsBool() const;
};

using ConfigValues = std::map<std::string, std::string, std::less<>>;

// Turns a JSON object of key -> value into the service's texts: strings as they are,
// numbers and bools in their JSON form, objects and arrays as compact JSON text.
// Null members are left out (the key was not sent). Throws std::invalid_argument when
// `document` is not an object.
ConfigValues ConfigValuesFromJson(const nlohmann::json& document);

}  // namespace sdk
