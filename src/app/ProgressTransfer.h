#pragma once

#include <string>

namespace app {

// The maintenance face of the store's snapshots: a player's progress written to a
// file as compressed text, or applied from one (plain or compressed JSON).
// Each returns the process exit code and says what went wrong on stderr.
int ExportProgress(const std::string& path);
int ImportProgress(const std::string& path);

}  // namespace app
