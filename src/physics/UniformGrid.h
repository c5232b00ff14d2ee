#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/Vector3.h"
#include "physics/BoxShape.h"
#include "physics/CellRange.h"

namespace physics {

// Cubic cells over x, y and z, stored densely over a block that grows to
// cover what is inserted. Items are small integers owned by the caller.
class UniformGrid {
public:
    // A few items are kept in the cell itself, so a query reads a cell's
    // contents without another hop through memory; the rest spill to a list.
    struct Cell {
        static constexpr std::uint32_t kInline = 6;
        static constexpr std::uint32_t kNoOverflow = UINT32_MAX;
        std::uint32_t count = 0;
        std::uint32_t overflow = kNoOverflow;
        std::uint32_t items[kInline] = {};
    };

    // `tolerance` is how far a box may reach into a cell without being put in
    // it: no ray can hit a box in a layer thinner than the ray test's skin.
    UniformGrid(float cellSize, float tolerance, std::int64_t maxCells);

    // A box touching a cell boundary from below is kept out of the cell above,
    // so bricks stacked on the grid's lines sit in one cell per axis.
    CellRange RangeOf(const Aabb& bounds) const;

    // False when covering `range` would take the grid past its cell budget;
    // the caller then tests the item on every query instead.
    bool Insert(std::uint32_t item, const CellRange& range);
    // Forgets every item and every cell, so the next inserts lay out a block that
    // covers only them.
    void Clear();
    // Cells in the dense block, slack included.
    std::int64_t cellCount() const { return region_.volume(); }
    // How often the block was laid out larger, copying every cell.
    std::int64_t growths() const { return growths_; }
    // Cells the block would need, slack left out, to take in `range` as well.
    std::int64_t CellsCovering(const CellRange& range) const {
        return region_.empty() ? range.volume() : CellRange::Union(region_, range).volume();
    }
    void Erase(std::uint32_t item, const CellRange& range);

    template <typename Each>
    void ForEachItem(const Cell& cell, Each&& each) const {
        const std::uint32_t inlineCount = std::min(cell.count, Cell::kInline);
        for (std::uint32_t i = 0; i < inlineCount; ++i) each(cell.items[i]);
        if (cell.count > Cell::kInline)
            for (std::uint32_t item : overflowLists_[cell.overflow]) each(item);
    }

    // Visits the cells the segment origin + direction * t, t in [tStart, tEnd],
    // passes through, nearest first, as visit(cell, tEnterCell) -> keepGoing.
    template <typename Visit>
    void Walk(const engine::Vector3& origin, const engine::Vector3& direction, float tStart, float tEnd,
              Visit&& visit) const;

    // A vertical segment crosses one column of cells, which lie side by side in memory;
    // it is walked on its own unless this is switched off, with the same cells and the
    // same entry distances either way.
    void SetColumnWalks(bool on) { columnWalks_ = on; }

private:
    template <typename Visit>
    void WalkColumn(const engine::Vector3& origin, float dy, float tStart, float tEnd, Visit&& visit) const;
    bool Cover(const CellRange& range);
    // Height varies fastest: the many downward rays then read neighbouring memory.
    static std::size_t IndexIn(const CellRange& r, int x, int y, int z) {
        return (static_cast<std::size_t>(x - r.x0) * static_cast<std::size_t>(r.sizeZ()) +
                static_cast<std::size_t>(z - r.z0)) *
                   static_cast<std::size_t>(r.sizeY()) +
               static_cast<std::size_t>(y - r.y0);
    }
    std::size_t IndexOf(int x, int y, int z) const { return IndexIn(region_, x, y, z); }
    // For values inside the occupied block, which is far from the int limits.
    static int FloorToInt(float v) {
        const int truncated = static_cast<int>(v);
        return truncated - (v < static_cast<float>(truncated) ? 1 : 0);
    }
    // Cuts the segment to the block of cells that ever held an item; false when it misses the block.
    bool ClipToOccupied(const float o[3], const float d[3], float inv[3], float& tStart, float& tEnd) const {
        for (int axis = 0; axis < 3; ++axis) {
            if (d[axis] == 0.0f) {
                if (o[axis] < occupiedLow_[axis] || o[axis] > occupiedHigh_[axis]) return false;
                inv[axis] = std::numeric_limits<float>::infinity();
                continue;
            }
            inv[axis] = 1.0f / d[axis];
            const float a = (occupiedLow_[axis] - o[axis]) * inv[axis];
            const float b = (occupiedHigh_[axis] - o[axis]) * inv[axis];
            tStart = std::max(tStart, std::min(a, b));
            tEnd = std::min(tEnd, std::max(a, b));
        }
        return tStart <= tEnd;
    }
    // One axis of a walk: when the ray next crosses a cell boundary, the
    // crossings' spacing, how far a crossing moves in cells_, and how many
    // crossings are left before the occupied block ends.
    struct AxisWalk {
        float tNext;
        float tDelta;
        std::ptrdiff_t stride;
        int left;
    };
    // `lo` and `hi` bound the occupied cells along the axis.
    AxisWalk StartAxis(float o, float d, float inv, int cell, int lo, int hi, std::ptrdiff_t stride) const;
    void AddTo(Cell& cell, std::uint32_t item);
    void RemoveFrom(Cell& cell, std::uint32_t item);

    float cellSize_;
    float inverseCellSize_;
    float tolerance_;
    std::int64_t maxCells_;
    std::int64_t growths_ = 0;
    CellRange region_;
    // The cells that ever held an item; a subset of region_, which has slack.
    CellRange occupied_;
    // occupied_'s faces in world units, for clipping rays.
    float occupiedLow_[3] = {};
    float occupiedHigh_[3] = {};
    // How far one step along each axis moves in cells_.
    std::ptrdiff_t axisStride_[3] = {};
    bool columnWalks_ = true;
    std::vector<Cell> cells_;
    std::vector<std::vector<std::uint32_t>> overflowLists_;
    std::vector<std::uint32_t> freeOverflowLists_;
};

inline UniformGrid::AxisWalk UniformGrid::StartAxis(float o, float d, float inv, int cell, int lo, int hi,
                                                    std::ptrdiff_t stride) const {
    if (d == 0.0f) return {std::numeric_limits<float>::infinity(), 0.0f, 0, 0};
    const bool forward = d > 0.0f;
    const int boundary = cell + static_cast<int>(forward);
    return {(static_cast<float>(boundary) * cellSize_ - o) * inv, cellSize_ * std::fabs(inv),
            forward ? stride : -stride, forward ? hi - cell : cell - lo};
}

// The three axes are kept apart rather than in arrays, so they stay in
// registers; ties go to x over z and to both over y, the order cells are met
// in everywhere.
template <typename Visit>
void UniformGrid::Walk(const engine::Vector3& origin, const engine::Vector3& direction, float tStart, float tEnd,
                       Visit&& visit) const {
    if (occupied_.empty()) return;
    if (direction.x == 0.0f && direction.z == 0.0f && direction.y != 0.0f && columnWalks_) {
        WalkColumn(origin, direction.y, tStart, tEnd, visit);
        return;
    }
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    float inv[3];
    if (!ClipToOccupied(o, d, inv, tStart, tEnd)) return;
    const int lo[3] = {occupied_.x0, occupied_.y0, occupied_.z0};
    const int hi[3] = {occupied_.x1, occupied_.y1, occupied_.z1};
    int cell[3];
    for (int axis = 0; axis < 3; ++axis)
        cell[axis] = std::clamp(FloorToInt((o[axis] + d[axis] * tStart) * inverseCellSize_), lo[axis], hi[axis]);
    AxisWalk x = StartAxis(o[0], d[0], inv[0], cell[0], lo[0], hi[0], axisStride_[0]);
    AxisWalk y = StartAxis(o[1], d[1], inv[1], cell[1], lo[1], hi[1], axisStride_[1]);
    AxisWalk z = StartAxis(o[2], d[2], inv[2], cell[2], lo[2], hi[2], axisStride_[2]);
    const Cell* here = cells_.data() + (static_cast<std::ptrdiff_t>(cell[0] - region_.x0) * axisStride_[0] +
                                        static_cast<std::ptrdiff_t>(cell[1] - region_.y0) +
                                        static_cast<std::ptrdiff_t>(cell[2] - region_.z0) * axisStride_[2]);
    float t = tStart;
    for (;;) {
        if (!visit(*here, t)) return;
        AxisWalk& next = y.tNext < std::min(x.tNext, z.tNext) ? y : (z.tNext < x.tNext ? z : x);
        if (next.tNext > tEnd || --next.left < 0) return;
        t = std::max(t, next.tNext);
        here += next.stride;
        next.tNext += next.tDelta;
    }
}

// Walk's steps with x and z left out: a ray that does not move across them never
// crosses their boundaries, so every step is one cell along y.
template <typename Visit>
void UniformGrid::WalkColumn(const engine::Vector3& origin, float dy, float tStart, float tEnd, Visit&& visit) const {
    if (origin.x < occupiedLow_[0] || origin.x > occupiedHigh_[0] || origin.z < occupiedLow_[2] ||
        origin.z > occupiedHigh_[2])
        return;
    const float invY = 1.0f / dy;
    const float a = (occupiedLow_[1] - origin.y) * invY;
    const float b = (occupiedHigh_[1] - origin.y) * invY;
    tStart = std::max(tStart, std::min(a, b));
    tEnd = std::min(tEnd, std::max(a, b));
    if (!(tStart <= tEnd)) return;
    const int cellX = std::clamp(FloorToInt(origin.x * inverseCellSize_), occupied_.x0, occupied_.x1);
    const int cellY = std::clamp(FloorToInt((origin.y + dy * tStart) * inverseCellSize_), occupied_.y0, occupied_.y1);
    const int cellZ = std::clamp(FloorToInt(origin.z * inverseCellSize_), occupied_.z0, occupied_.z1);
    AxisWalk y = StartAxis(origin.y, dy, invY, cellY, occupied_.y0, occupied_.y1, axisStride_[1]);
    const Cell* here = cells_.data() + (static_cast<std::ptrdiff_t>(cellX - region_.x0) * axisStride_[0] +
                                        static_cast<std::ptrdiff_t>(cellY - region_.y0) +
                                        static_cast<std::ptrdiff_t>(cellZ - region_.z0) * axisStride_[2]);
    float t = tStart;
    for (;;) {
        if (!visit(*here, t)) return;
        if (y.tNext > tEnd || --y.left < 0) return;
        t = std::max(t, y.tNext);
        here += y.stride;
        y.tNext += y.tDelta;
    }
}

}  // namespace physics
