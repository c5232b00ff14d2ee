#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Log.h"

// Collects what the engine log receives while it lives; restores the previous hook.
// A quiet capture also keeps the expected failures off stderr, echo coming back on
// when it ends.
class LogCapture {
public:
    enum class Echo { Kept, Quiet };

    explicit LogCapture(Echo echo = Echo::Kept) : quiet_(echo == Echo::Quiet) {
        previous_ = engine::Log::SetCapture([this](engine::LogLevel level, std::string_view message) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(level, std::string(message));
        });
        if (quiet_) engine::Log::SetEcho(false);
    }
    ~LogCapture() {
        if (quiet_) engine::Log::SetEcho(true);
        engine::Log::SetCapture(std::move(previous_));
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    size_t Count() const {
        std::lock_guard lock(mutex_);
        return lines_.size();
    }

    size_t Count(engine::LogLevel level, std::string_view part) const {
        std::lock_guard lock(mutex_);
        size_t count = 0;
        for (const auto& [lineLevel, text] : lines_) {
            if (lineLevel == level && text.find(part) != std::string::npos) ++count;
        }
        return count;
    }

    bool Contains(engine::LogLevel level, std::string_view part) const { return Count(level, part) > 0; }

private:
    const bool quiet_;
    mutable std::mutex mutex_;
    std::vector<std::pair<engine::LogLevel, std::string>> lines_;
    engine::Log::Sink previous_;
};
