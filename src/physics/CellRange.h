/*
 * Measures, compares and merges blocks of grid cells whose end cells both belong to the block.
 */
#pragma once

#include <algorithm>
#include <cstdint>

namespace physics {

// An inclusive block of grid cells.
struct CellRange {
    // The default ends before it starts, so it is empty and Union with it returns the other range.
    int x0 = 0, y0 = 0, z0 = 0;
    int x1 = -1, y1 = -1, z1 = -1;

    bool empty() const { return x1 < x0 || y1 < y0 || z1 < z0; }
    // Widened before subtracting, since the span of two ints can overflow an int; cells 2 to 5
    // give 4.
    std::int64_t sizeX() const { return std::int64_t{x1} - x0 + 1; }
    std::int64_t sizeY() const { return std::int64_t{y1} - y0 + 1; }
    std::int64_t sizeZ() const { return std::int64_t{z1} - z0 + 1; }
    std::int64_t volume() const { return empty() ? 0 : sizeX() * sizeY() * sizeZ(); }

    bool Contains(const CellRange& o) const {
        return o.x0 >= x0 && o.y0 >= y0 && o.z0 >= z0 && o.x1 <= x1 && o.y1 <= y1 && o.z1 <= z1;
    }

    static CellRange Union(const CellRange& a, const CellRange& b) {
        if (a.empty()) return b;
        if (b.empty()) return a;
        return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::min(a.z0, b.z0),
                std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::max(a.z1, b.z1)};
    }

    bool operator==(const CellRange&) const = default;
};

}  // namespace physics
