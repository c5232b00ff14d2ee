/*
 * Records SIGTERM and SIGINT in a flag that the frame loop polls between frames.
 */
#include "app/QuitSignals.h"

#include <atomic>
#include <csignal>

namespace app {

namespace {
std::atomic<bool> quitReceived{false};

// Just stores the flag, as little else is allowed inside a signal handler.
extern "C" void OnQuitSignal(int) { quitReceived.store(true); }
}  // namespace

void InstallQuitSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool QuitSignalReceived() { return quitReceived.load(); }

}  // namespace app
