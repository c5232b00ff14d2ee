#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Record, Warning, Error, Exception };

const char* LogLevelName(LogLevel level);

// The engine's log. Every subsystem writes here; tests install a capture hook to
// read what was logged. Thread-safe: any thread may write.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Record(std::string_view message) { Write(LogLevel::Record, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Exception(std::string_view message) { Write(LogLevel::Exception, message); }
    static void Write(LogLevel level, std::string_view message);

    // Replaces the capture hook (empty to remove); returns the previous one.
    static Sink SetCapture(Sink sink);
    // Whether messages are also printed to stderr (on by default).
    static void SetEcho(bool echo);
    // Messages below this level are not echoed (they still reach the capture hook).
    static void SetEchoLevel(LogLevel level);
};

}  // namespace engine
