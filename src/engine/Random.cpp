/*
 * Advances a 64-bit state by multiply and add, wrapping modulo 2^64, and scrambles each old state
 * into 32 bits. The bounded integers and doubles are built from those outputs alone.
 */
#include "engine/Random.h"

namespace engine {

namespace {
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
}

Random::Random(int32_t seed) : Random(static_cast<uint64_t>(static_cast<int64_t>(seed)), kDefaultStream) {}

// The increment is forced odd: sequence 54 gives 109. The first step turns the zero state into the
// increment, then the seed is added and a second step mixes it in.
Random::Random(uint64_t initState, uint64_t initSequence) : increment_((initSequence << 1u) | 1u) {
    NextUInt32();
    state_ += initState;
    NextUInt32();
}

uint32_t Random::NextUInt32() {
    uint64_t old = state_;
    state_ = old * kMultiplier + increment_;
    auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rotation = static_cast<uint32_t>(old >> 59u);
    // The mask turns a left shift by 32, undefined when rotation is 0, into a shift by 0.
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

int32_t Random::Next(int32_t a, int32_t b) {
    if (b <= a) return a;
    // b - a is at most 2^32 - 1, so it fits an unsigned 32-bit range.
    auto range = static_cast<uint32_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
    uint64_t product = uint64_t{NextUInt32()} * range;
    auto low = static_cast<uint32_t>(product);
    if (low < range) {
        // This is 2^32 mod range: for range 6 it is 4, so low halves 0 to 3 are redrawn.
        uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            product = uint64_t{NextUInt32()} * range;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<int32_t>(static_cast<int64_t>(a) + static_cast<int64_t>(product >> 32u));
}

double Random::NextDouble() {
    uint32_t high = NextUInt32() >> 5u;  // 27 bits
    uint32_t low = NextUInt32() >> 6u;   // 26 bits
    return (static_cast<double>(high) * 67108864.0 + static_cast<double>(low)) * (1.0 / 9007199254740992.0);
}

}  // namespace engine
