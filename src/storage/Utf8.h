#pragma once

#include <string_view>

namespace Zentro::utf8 {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValid(std::string_view bytes);

}  // namespace Zentro::utf8
