/*
 * Reads the service's texts as numbers or booleans and flattens a JSON object into such texts. The
 * typed readers trim surrounding whitespace and then need the whole remaining text to match,
 * returning none otherwise, which lets a caller tell an unreadable text from a real 0 or false.
 */
#include "sdk/ConfigValue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace sdk {

namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool ParseWhole(std::string_view text, int64_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, out);
    // from_chars stops at the first character it can't use, so the end test is what rejects
    // "12abc".
    return error == std::errc() && ptr == end;
}

bool ParseDecimal(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, out);
    // from_chars accepts "inf" and "nan"; the finite test turns them away.
    return error == std::errc() && ptr == end && std::isfinite(out);
}

}  // namespace

const char* ValueSourceName(ValueSource source) {
    switch (source) {
        case ValueSource::Static: return "static";
        case ValueSource::Default: return "default";
        case ValueSource::Remote: return "remote";
    }
    return "static";
}

std::optional<int64_t> ConfigValue::AsLong() const {
    const auto trimmed = Trimmed(text);
    int64_t whole = 0;
    // Whole texts are parsed as integers first, since a double can't hold every large int64
    // exactly. "3.9" stops at the point, goes on to the decimal parse and gives 3; "-3.9" gives -3
    // and "1e3" gives 1000. "9300000000000000000" overflows int64, is read as 9.3e18, exceeds the
    // limit and gives none.
    if (ParseWhole(trimmed, whole)) return whole;
    double decimal = 0;
    if (!ParseDecimal(trimmed, decimal)) return std::nullopt;
    constexpr double limit = 9.2e18;  // inside int64 range, so the cast is defined
    if (decimal > limit || decimal < -limit) return std::nullopt;
    return static_cast<int64_t>(std::trunc(decimal));
}

std::optional<double> ConfigValue::AsDouble() const {
    double decimal = 0;
    if (ParseDecimal(Trimmed(text), decimal)) return decimal;
    return std::nullopt;
}

std::optional<bool> ConfigValue::AsBool() const {
    std::string lower(Trimmed(text));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "true" || lower == "1" || lower == "yes" || lower == "on") return true;
    if (lower == "false" || lower == "0" || lower == "no" || lower == "off") return false;
    return std::nullopt;
}

ConfigValues ConfigValuesFromJson(const nlohmann::json& document) {
    if (!document.is_object()) {
        throw std::invalid_argument(std::string("remote values must be a JSON object, not ") +
                                    document.type_name());
    }
    ConfigValues values;
    for (const auto& [key, value] : document.items()) {
        if (value.is_null()) continue;
        // dump() would put quotes around a string, so strings are taken out directly; the number 5
        // becomes "5" and true becomes "true", which the typed readers understand.
        values[key] = value.is_string() ? value.get<std::string>() : value.dump();
    }
    return values;
}

}  // namespace sdk
