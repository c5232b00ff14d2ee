#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "physics/BoxShape.h"

namespace physics {

// Where the changes counted by a growing version happened, so that whoever caches
// answers near boxes can drop only what a change could reach. It keeps the latest
// entries only; a reader further behind hears that anything may have changed.
class RegionLog {
public:
    void Add(std::uint64_t version, const Aabb& bounds) {
        if (entries_.size() >= kLimit) {
            const auto kept = entries_.begin() + static_cast<std::ptrdiff_t>(kLimit / 2);
            floor_ = (kept - 1)->version;
            entries_.erase(entries_.begin(), kept);
        }
        entries_.push_back({version, bounds});
    }
    // Appends the bounds of every change after `version`; false when the log no
    // longer reaches back that far.
    bool Since(std::uint64_t version, std::vector<Aabb>& bounds) const {
        if (version < floor_) return false;
        auto first = std::upper_bound(entries_.begin(), entries_.end(), version,
                                      [](std::uint64_t v, const Entry& entry) { return v < entry.version; });
        for (; first != entries_.end(); ++first) bounds.push_back(first->bounds);
        return true;
    }
    // What was written no longer means anything (it lay in a frame since left): a
    // reader behind `current` hears that anything may have changed.
    void Forget(std::uint64_t current) {
        floor_ = current;
        entries_.clear();
    }

private:
    static constexpr std::size_t kLimit = 1024;
    struct Entry {
        std::uint64_t version = 0;
        Aabb bounds;
    };
    std::vector<Entry> entries_;
    // Every change after this version is in the log.
    std::uint64_t floor_ = 0;
};

}  // namespace physics
