#pragma once

#include <cstdint>

namespace physics {

// A small generator of its own, so randomised cases come out the same on every
// machine and standard library.
class Lcg {
public:
    explicit Lcg(std::uint64_t seed) : state_(seed) {}
    std::uint32_t Next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    // From the top 24 bits, so every value is exact in a float.
    float Uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() >> 7) / 16777216.0f; }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }

private:
    std::uint64_t state_;
};

}  // namespace physics
