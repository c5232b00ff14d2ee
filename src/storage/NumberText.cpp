/*
 * Trims blanks, drops one leading plus and hands the rest to std::from_chars, which ignores the
 * locale and reports errors without throwing.
 */
#include "storage/NumberText.h"

#include <charconv>
#include <cmath>

namespace Zentro::number_text {
namespace {

std::string_view Trim(std::string_view text) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// from_chars takes "-" but not "+".
std::string_view WithoutPlus(std::string_view text) {
    // "+-5" and "++5" keep their plus so that from_chars rejects them; cutting it would let "+-5"
    // pass as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    return text;
}

}  // namespace

std::optional<int> ParseInt(std::string_view text) {
    text = WithoutPlus(Trim(text));
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so without the end check "12abc"
    // would give 12.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> ParseFloat(std::string_view text) {
    text = WithoutPlus(Trim(text));
    float value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts "inf" and "nan" as floats, hence the extra isfinite test.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace Zentro::number_text
