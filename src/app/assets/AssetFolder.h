#pragma once

#include <filesystem>

namespace app {

// The folder of the scene data files: $TURNSTACK_ASSETS when set (tests and installed
// builds), otherwise the source tree's assets/ folder this build was configured with.
std::filesystem::path AssetFolder();

}  // namespace app
