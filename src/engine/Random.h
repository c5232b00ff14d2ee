#pragma once

#include <cstdint>

namespace engine {

// The deterministic seeded generator: PCG32 (XSH-RR output over a 64-bit LCG, as
// published by M. O'Neill), so a seed gives the same sequence on every machine,
// compiler and standard library. Only integer arithmetic; no std:: distributions.
//
// Random(seed) is the reference pcg32_srandom(initstate, initseq) with initstate the
// seed sign-extended to 64 bits and initseq kDefaultStream.
// Not thread-safe: each generator has one owner.
class Random {
public:
    static constexpr uint64_t kDefaultStream = 54;

    explicit Random(int32_t seed);
    Random(uint64_t initState, uint64_t initSequence);

    // The raw 32-bit output.
    uint32_t NextUInt32();
    // An integer a <= v < b; a when b <= a. Unbiased (Lemire's multiply-and-reject on
    // 64-bit products), so every range up to the full int32 span is uniform.
    int32_t Next(int32_t a, int32_t b);
    // 0 <= v < n; 0 when n <= 0.
    int32_t Next(int32_t n) { return Next(0, n); }
    // A non-negative integer below 2^31 - 1.
    int32_t Next() { return Next(0, INT32_MAX); }
    // A double in [0, 1) with 53 random bits, every value a multiple of 2^-53.
    double NextDouble();

private:
    uint64_t state_ = 0;
    uint64_t increment_ = 0;
};

}  // namespace engine
