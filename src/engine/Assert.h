#pragma once

#include <string_view>

namespace engine {

// Reports a broken programmer expectation and stops the program. Kept in release
// builds: a silently continued misuse of the object model corrupts the scene.
[[noreturn]] void AssertionFailed(std::string_view condition, std::string_view message, const char* file, int line);

}  // namespace engine

#define ENGINE_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0) : ::engine::AssertionFailed(#condition, (message), __FILE__, __LINE__))
