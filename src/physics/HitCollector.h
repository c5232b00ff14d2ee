#pragma once

#include <cstddef>
#include <span>

#include "physics/RaycastHit.h"

namespace physics {

// Keeps the nearest hits of one query in a caller-owned buffer, sorted by
// distance. Hits at equal distance keep the order in which they were found.
class HitCollector {
public:
    explicit HitCollector(std::span<RaycastHit> buffer) : buffer_(buffer) {}

    int count() const { return static_cast<int>(count_); }

    bool Accepts(float distance) const { return count_ < buffer_.size() || distance < buffer_[count_ - 1].distance; }

    // Makes room for a hit at `distance` (dropping the farthest when full) and
    // returns the slot to fill. Call only when Accepts(distance).
    RaycastHit& Insert(float distance) {
        std::size_t position = count_;
        while (position > 0 && buffer_[position - 1].distance > distance) --position;
        std::size_t last = count_ < buffer_.size() ? count_++ : count_ - 1;
        for (std::size_t i = last; i > position; --i) buffer_[i] = buffer_[i - 1];
        return buffer_[position];
    }

private:
    std::span<RaycastHit> buffer_;
    std::size_t count_ = 0;
};

}  // namespace physics
