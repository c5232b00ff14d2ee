#pragma once

#include <cstdint>
#include <string>

namespace Zentro {

// A random version-4 UUID, 36 lowercase characters in 8-4-4-4-12 groups, from the
// system's cryptographic random source.
std::string NewUuidV4();
// Milliseconds since 1970-01-01 UTC in decimal, then a new UUID: 49 characters today.
std::string NewIdentifier(int64_t unixMilliseconds);

}  // namespace Zentro
