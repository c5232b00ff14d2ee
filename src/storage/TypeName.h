#pragma once

#include <string_view>

namespace Zentro {

// A readable name of T for log messages, taken from the compiler's signature text.
template <class T>
constexpr std::string_view TypeName() {
    std::string_view signature = __PRETTY_FUNCTION__;
    auto start = signature.find("T = ");
    if (start == std::string_view::npos) return "unknown type";
    start += 4;
    auto end = signature.find_first_of(";]", start);
    return signature.substr(start, end - start);
}

}  // namespace Zentro
