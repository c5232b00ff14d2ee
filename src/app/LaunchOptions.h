#pragma once

#include "app/CommandLine.h"

namespace app {

// The options this run was started with, for the scenes and services that act on them
// (the daily challenge to open, the ad stand-in's behaviour). Set once by the runner
// before the first scene loads; reads before that see the defaults.
const CommandLine& LaunchOptions();
void SetLaunchOptions(const CommandLine& options);

}  // namespace app
