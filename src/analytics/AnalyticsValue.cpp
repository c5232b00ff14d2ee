/*
 * Reads an analytics value back out of its variant, either as its exact kind or as text. The typed
 * getters assert the kind before reading, so callers test it first, while the text conversion
 * accepts every kind.
 */
#include "analytics/AnalyticsValue.h"

#include <charconv>
#include <cmath>

namespace Zentro::Analytics {

int64_t AnalyticsValue::integer() const {
    ENGINE_ASSERT(isInteger(), "integer() asked of an analytics value that is not an integer; test isInteger() first");
    return std::get<int64_t>(value_);
}

double AnalyticsValue::number() const {
    // Widening is exact only up to 2^53 in magnitude; 9007199254740993 comes back as
    // 9007199254740992.
    if (isInteger()) return static_cast<double>(std::get<int64_t>(value_));
    ENGINE_ASSERT(isFloat(), "number() asked of an analytics value that is neither an integer nor a float");
    return std::get<double>(value_);
}

const std::string& AnalyticsValue::text() const {
    ENGINE_ASSERT(isText(), "text() asked of an analytics value that is not a text; test isText() first");
    return std::get<std::string>(value_);
}

std::string AnalyticsValue::ToString() const {
    if (isText()) return std::get<std::string>(value_);
    if (isInteger()) return std::to_string(std::get<int64_t>(value_));
    if (isFloat()) {
        double value = std::get<double>(value_);
        if (std::isnan(value)) return "NaN";
        if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
        // Shortest round-trip text: locale-free, the same on every device.
        char buffer[32];
        // The shortest form of a double needs at most 24 characters, so 32 suffice. No terminator
        // is written, hence the string is built from the range; 3.0 gives "3".
        auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        return std::string(buffer, end);
    }
    return {};
}

}  // namespace Zentro::Analytics
