#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace sdk {

// What the outside-service stand-ins were asked to do: one JSON object a line,
// {"t": unix ms, "sdk": "...", "call": "...", ...the call's own fields}.
// Tests and players read the file; every stand-in writes through Shared().
// Thread-safe: the services' callers may be on any thread.
class EventLog {
public:
    static constexpr const char* FILE_NAME = "events.jsonl";
    using Clock = std::function<int64_t()>;

    // The log in the data folder of the current SdkSettings.
    static EventLog& Shared();

    // Appends to `file` from now on (the folder is created when needed).
    void Open(const std::filesystem::path& file);
    std::filesystem::path path() const;

    // `fields` must be an object (or null); its members follow "t", "sdk" and "call".
    // A write that fails is logged once per path and dropped: the game never stops
    // because its record of outside calls cannot be kept.
    void Write(std::string_view sdkName, std::string_view call,
               const nlohmann::json& fields = nlohmann::json::object());

    // Unix milliseconds by default; tests pin it.
    void SetClock(Clock clock);

    // Every line of a log file that parses as a JSON object, in order.
    static std::vector<nlohmann::json> ReadFile(const std::filesystem::path& file);

private:
    bool EnsureOpen();

    mutable std::mutex mutex_;
    std::filesystem::path path_;
    std::ofstream stream_;
    bool failureLogged_ = false;
    Clock clock_;
};

}  // namespace sdk
