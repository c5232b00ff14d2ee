/*
 * Picks the scene data folder at run time, treating an empty environment variable as unset.
 */
#include "app/assets/AssetFolder.h"

#include <cstdlib>

namespace app {

std::filesystem::path AssetFolder() {
    if (const char* fromEnvironment = std::getenv("TURNSTACK_ASSETS"); fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    return TURNSTACK_ASSETS_DIR;
}

}  // namespace app
