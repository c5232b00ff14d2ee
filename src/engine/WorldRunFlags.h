#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Assert.h"

namespace engine {

// One flag per member of a frame pass, a bit each. Most members of a pass are idle
// (pooled visuals, dozing figures), so finding the next raised flag passes over 64
// idle members per word instead of reading each one.
class WorldRunFlags {
public:
    size_t size() const { return size_; }
    // Counts every Set: a pass that found the next raised flag before a hook looks
    // again only if the hook changed a flag meanwhile.
    uint64_t changes() const { return changes_; }

    void Append(bool raised) {
        if (size_ % kBits == 0) words_.push_back(0);
        ++size_;
        Set(size_ - 1, raised);
    }

    bool Test(size_t i) const {
        ENGINE_ASSERT(i < size_, "run flag index past the pass's members");
        return (words_[i / kBits] >> (i % kBits)) & 1u;
    }

    void Set(size_t i, bool raised) {
        ENGINE_ASSERT(i < size_, "run flag index past the pass's members");
        ++changes_;
        const uint64_t bit = uint64_t{1} << (i % kBits);
        if (raised) {
            words_[i / kBits] |= bit;
        } else {
            words_[i / kBits] &= ~bit;
        }
    }

    // The first raised flag from `i` on below `n` (n <= size()), or n when none is.
    size_t NextRaised(size_t i, size_t n) const {
        while (i < n) {
            const uint64_t word = words_[i / kBits] >> (i % kBits);
            if (word != 0) {
                const size_t found = i + static_cast<size_t>(__builtin_ctzll(word));
                return found < n ? found : n;
            }
            i = (i / kBits + 1) * kBits;
        }
        return n;
    }

    // Keeps the first `count` flags.
    void Truncate(size_t count) {
        ENGINE_ASSERT(count <= size_, "run flags can only be cut shorter");
        size_ = count;
        words_.resize((count + kBits - 1) / kBits);
        // Bits past the end must read as lowered when the list grows again.
        if (count % kBits != 0) words_.back() &= (uint64_t{1} << (count % kBits)) - 1;
    }

private:
    static constexpr size_t kBits = 64;
    std::vector<uint64_t> words_;
    size_t size_ = 0;
    uint64_t changes_ = 0;
};

}  // namespace engine
