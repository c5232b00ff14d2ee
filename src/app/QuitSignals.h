#pragma once

namespace app {

// SIGTERM and SIGINT ask the frame loop to quit at the end of the frame, so a game
// in progress is saved and the store flushed instead of the process dying mid-frame.
void InstallQuitSignalHandlers();
bool QuitSignalReceived();

}  // namespace app
