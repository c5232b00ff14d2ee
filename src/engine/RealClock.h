#pragma once

#include <chrono>

namespace engine {

// The wall clock for a window's frame loop: each Lap is the real time since the
// previous one, handed to Engine::Tick. Headless runs and tests pass chosen deltas.
class RealClock {
public:
    RealClock() : last_(std::chrono::steady_clock::now()) {}
    double Lap() {
        auto now = std::chrono::steady_clock::now();
        double seconds = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        return seconds;
    }

private:
    std::chrono::steady_clock::time_point last_;
};

}  // namespace engine
