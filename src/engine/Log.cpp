/*
 * Sends each message to stderr, if echo is on and the level is high enough, and to the capture
 * hook whatever the level. One mutex guards the settings; Write copies them under it and then
 * works from the copies.
 */
#include "engine/Log.h"

#include <cstdio>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    Log::Sink capture;
    bool echo = true;
    LogLevel echoLevel = LogLevel::Record;
};

// Built on first use, so code that logs during static initialization finds it ready.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Record: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Exception: return "exception";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
    Sink capture;
    bool echo;
    {
        std::lock_guard lock(State().mutex);
        capture = State().capture;
        echo = State().echo && level >= State().echoLevel;
    }
    if (echo) {
        // The explicit length is needed because a string_view need not end in a null character.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()), message.data());
    }
    // Called outside the lock so a hook may itself log without deadlocking.
    if (capture) capture(level, message);
}

Log::Sink Log::SetCapture(Sink sink) {
    std::lock_guard lock(State().mutex);
    // The swap leaves the previous hook in sink, ready to return.
    std::swap(State().capture, sink);
    return sink;
}

void Log::SetEcho(bool echo) {
    std::lock_guard lock(State().mutex);
    State().echo = echo;
}

void Log::SetEchoLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().echoLevel = level;
}

}  // namespace engine
