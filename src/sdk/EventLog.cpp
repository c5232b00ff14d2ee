/*
 * Keeps one append-only file of JSON lines that callers on several threads share. Write builds a
 * line, has EnsureOpen open the file on first use, and flushes, so a reader sees the line at once.
 * Open only changes the target; the next Write opens it. One mutex guards path, stream and clock.
 */
#include "sdk/EventLog.h"

#include <chrono>
#include <string>

#include "engine/Log.h"
#include "sdk/SdkSettings.h"

namespace sdk {

namespace {

int64_t UnixMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

EventLog& EventLog::Shared() {
    static EventLog log;
    return log;
}

void EventLog::Open(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    if (stream_.is_open()) stream_.close();
    path_ = file;
    failureLogged_ = false;
}

std::filesystem::path EventLog::path() const {
    std::lock_guard lock(mutex_);
    return path_.empty() ? Settings().dataFolder / FILE_NAME : path_;
}

void EventLog::SetClock(Clock clock) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

// Needs mutex_ held, so it cannot call path(), which would lock the same non-recursive mutex
// again. The default path is kept once chosen; a later change of the data folder takes effect only
// after Open.
bool EventLog::EnsureOpen() {
    if (stream_.is_open()) return true;
    if (path_.empty()) path_ = Settings().dataFolder / FILE_NAME;
    std::error_code error;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), error);
    stream_.open(path_, std::ios::app);
    if (stream_.is_open()) return true;
    if (!failureLogged_) {
        engine::Log::Error("EventLog: cannot write " + path_.string());
        failureLogged_ = true;
    }
    return false;
}

void EventLog::Write(std::string_view sdkName, std::string_view call, const nlohmann::json& fields) {
    nlohmann::ordered_json line;
    std::lock_guard lock(mutex_);
    // The clock runs with mutex_ held, so it must not write to this log itself.
    line["t"] = clock_ ? clock_() : UnixMilliseconds();
    line["sdk"] = sdkName;
    line["call"] = call;
    if (fields.is_object()) {
        for (const auto& [name, value] : fields.items()) {
            // A caller's field cannot overwrite one of the three leading members.
            if (name != "t" && name != "sdk" && name != "call") line[name] = value;
        }
    }
    if (!EnsureOpen()) return;
    // Invalid UTF-8 in a caller's text must not throw out of the log.
    stream_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    stream_.flush();
}

std::vector<nlohmann::json> EventLog::ReadFile(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    std::string text;
    while (std::getline(in, text)) {
        // With exceptions off, a broken or half-written line gives a discarded value, which is not
        // an object and is skipped.
        auto parsed = nlohmann::json::parse(text, nullptr, false);
        if (parsed.is_object()) lines.push_back(std::move(parsed));
    }
    return lines;
}

}  // namespace sdk
