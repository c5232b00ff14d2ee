/*
 * Keeps one process-wide copy of the options, default-constructed on first use and replaced whole.
 */
#include "app/LaunchOptions.h"

namespace app {

namespace {
CommandLine& Stored() {
    static CommandLine options;
    return options;
}
}  // namespace

const CommandLine& LaunchOptions() { return Stored(); }

void SetLaunchOptions(const CommandLine& options) { Stored() = options; }

}  // namespace app
