/*
 * Logs the message, condition and place before aborting, because std::abort runs no destructors or
 * exit handlers.
 */
#include "engine/Assert.h"

#include <cstdlib>
#include <string>

#include "engine/Log.h"

namespace engine {

void AssertionFailed(std::string_view condition, std::string_view message, const char* file, int line) {
    Log::Error(std::string(message) + " (" + std::string(condition) + " failed at " + file + ":" +
               std::to_string(line) + ")");
    std::abort();
}

}  // namespace engine
