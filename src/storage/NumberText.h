#pragma once

#include <optional>
#include <string_view>

namespace Zentro::number_text {

// Whole-text parses in the invariant culture: surrounding blanks and a leading sign
// are allowed, anything else left over is not. Out-of-range and non-finite values
// give none.
std::optional<int> ParseInt(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

}  // namespace Zentro::number_text
