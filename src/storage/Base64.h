#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace Zentro::base64 {

class Base64Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Standard alphabet (RFC 4648) with "=" filling and no line breaks.
std::string Encode(std::string_view bytes);
// Blanks and line breaks are skipped, so a pasted text may be wrapped; any other
// character outside the alphabet, or wrong filling, throws Base64Error.
std::string Decode(std::string_view text);

}  // namespace Zentro::base64
