/*
 * Hands work to the main thread through two vectors: Enqueue appends to pending_ under the lock,
 * and RunPending swaps it with running_ and runs that batch unlocked.
 */
#include "engine/MainThreadQueue.h"

#include <exception>
#include <string>

#include "engine/Log.h"

namespace engine {

MainThreadQueue& MainThreadQueue::Instance() {
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::Enqueue(std::function<void()> action) {
    if (!action) return;
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(action));
}

size_t MainThreadQueue::RunPending() {
    {
        std::lock_guard lock(mutex_);
        // An action may call Enqueue without deadlocking or disturbing the loop below, since it
        // appends to the other vector. An action must not call RunPending, which would swap
        // running_ while it is being walked.
        running_.swap(pending_);
    }
    size_t count = running_.size();
    for (auto& action : running_) {
        try {
            action();
        } catch (const std::exception& e) {
            Log::Exception(std::string("main-thread action threw: ") + e.what());
        } catch (...) {
            Log::Exception("main-thread action threw a non-standard exception");
        }
    }
    running_.clear();
    return count;
}

size_t MainThreadQueue::PendingCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(mutex_);
    pending_.clear();
}

}  // namespace engine
