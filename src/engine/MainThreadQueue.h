#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work that any thread may append and that the main thread runs at a fixed point of
// the frame (after platform events, before the fixed steps). Actions appended while
// the queue runs wait for the next run.
class MainThreadQueue {
public:
    static MainThreadQueue& Instance();

    void Enqueue(std::function<void()> action);
    // Runs every action queued so far; returns how many ran. An action that throws is
    // logged and the others still run.
    size_t RunPending();
    size_t PendingCount() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> running_;
};

}  // namespace engine
