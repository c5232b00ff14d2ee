#pragma once

#include <cstdint>

namespace tween {

// Small deterministic generator (xorshift64*) for shake directions, so a seed gives
// the same shake on every machine and standard library.
class ShakeRandom {
public:
    explicit ShakeRandom(uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }

    void Seed(uint64_t seed) { state_ = seed != 0 ? seed : 0x9E3779B97F4A7C15ull; }

    uint32_t NextUInt32() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return static_cast<uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
    }

    // Uniform in [0, 1).
    float Next01() { return static_cast<float>(NextUInt32() >> 8) * (1.0f / 16777216.0f); }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next01(); }

private:
    uint64_t state_ = 0;
};

}  // namespace tween
