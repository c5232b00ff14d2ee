#pragma once

#include <functional>
#include <mutex>
#include <string>

namespace Zentro::Analytics {

// A replaceable source of a text, such as the current session number. Until a
// function is given, or when an empty one is, it answers its fallback. Any thread
// may read or replace it.
class TextProvider {
public:
    using Function = std::function<std::string()>;

    explicit TextProvider(std::string fallback) : fallback_(std::move(fallback)) {}
    TextProvider(const TextProvider&) = delete;
    TextProvider& operator=(const TextProvider&) = delete;

    TextProvider& operator=(Function function);
    // A function that throws is logged and answered with the fallback.
    std::string operator()() const;
    void Reset() { *this = Function(); }

private:
    mutable std::mutex mutex_;
    Function function_;
    const std::string fallback_;
};

}  // namespace Zentro::Analytics
