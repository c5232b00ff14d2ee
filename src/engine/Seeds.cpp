/*
 * Hands out non-negative seeds, random ones or ones hashed from a fixed base, the purpose and a
 * per-purpose count. One mutex guards the base and the counts, so concurrent callers never share a
 * count.
 */
#include "engine/Seeds.h"

#include <map>
#include <mutex>
#include <random>
#include <string>

namespace engine {

namespace {

struct SeedState {
    std::mutex mutex;
    std::optional<uint32_t> base;
    std::map<std::string, uint32_t, std::less<>> served;
};

SeedState& State() {
    static SeedState state;
    return state;
}

// FNV-1a, then a finaliser so that neighbouring bases and counts spread apart.
uint32_t Mix(uint32_t base, std::string_view purpose, uint32_t count) {
    uint64_t h = 14695981039346656037ull;
    auto feed = [&h](uint8_t byte) {
        h ^= byte;
        h *= 1099511628211ull;
    };
    // Shifting feeds the low byte first whatever the machine's byte order, so a replay matches
    // across platforms.
    for (int i = 0; i < 4; ++i) feed(static_cast<uint8_t>(base >> (8 * i)));
    for (char c : purpose) feed(static_cast<uint8_t>(c));
    for (int i = 0; i < 4; ++i) feed(static_cast<uint8_t>(count >> (8 * i)));
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return static_cast<uint32_t>(h);
}

}  // namespace

void Seeds::Fix(std::optional<uint32_t> base) {
    SeedState& state = State();
    std::lock_guard lock(state.mutex);
    state.base = base;
    // Counts restart at zero, so fixing the same base again replays the same seeds.
    state.served.clear();
}

std::optional<uint32_t> Seeds::fixedBase() {
    SeedState& state = State();
    std::lock_guard lock(state.mutex);
    return state.base;
}

int32_t Seeds::For(std::string_view purpose) {
    SeedState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.base) return static_cast<int32_t>(std::random_device{}() & 0x7FFFFFFFu);
    auto served = state.served.find(purpose);
    if (served == state.served.end()) served = state.served.emplace(std::string(purpose), 0u).first;
    // The count is used, then raised: a purpose's first seed mixes 0, its second 1. The mask
    // clears the sign bit.
    return static_cast<int32_t>(Mix(*state.base, purpose, served->second++) & 0x7FFFFFFFu);
}

}  // namespace engine
