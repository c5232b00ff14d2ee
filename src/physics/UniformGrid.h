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

private:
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
        const int lo[3] = {occupied_.x0, occupied_.y0, occupied_.z0};
        const int hi[3] = {occupied_.x1, occupied_.y1, occupied_.z1};
        for (int axis = 0; axis < 3; ++axis) {
            const float lowEdge = static_cast<float>(lo[axis]) * cellSize_;
            const float highEdge = static_cast<float>(hi[axis] + 1) * cellSize_;
            if (d[axis] == 0.0f) {
                if (o[axis] < lowEdge || o[axis] > highEdge) return false;
                inv[axis] = std::numeric_limits<float>::infinity();
                continue;
            }
            inv[axis] = 1.0f / d[axis];
            const float a = (lowEdge - o[axis]) * inv[axis];
            const float b = (highEdge - o[axis]) * inv[axis];
            tStart = std::max(tStart, std::min(a, b));
            tEnd = std::min(tEnd, std::max(a, b));
        }
        return tStart <= tEnd;
    }
    void AddTo(Cell& cell, std::uint32_t item);
    void RemoveFrom(Cell& cell, std::uint32_t item);

    float cellSize_;
    float inverseCellSize_;
    float tolerance_;
    std::int64_t maxCells_;
    CellRange region_;
    // The cells that ever held an item; a subset of region_, which has slack.
    CellRange occupied_;
    std::vector<Cell> cells_;
    std::vector<std::vector<std::uint32_t>> overflowLists_;
    std::vector<std::uint32_t> freeOverflowLists_;
};

template <typename Visit>
void UniformGrid::Walk(const engine::Vector3& origin, const engine::Vector3& direction, float tStart, float tEnd,
                       Visit&& visit) const {
    if (occupied_.empty()) return;
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    float inv[3];
    if (!ClipToOccupied(o, d, inv, tStart, tEnd)) return;
    const int lo[3] = {occupied_.x0, occupied_.y0, occupied_.z0};
    const int hi[3] = {occupied_.x1, occupied_.y1, occupied_.z1};
    int cell[3];
    int step[3];
    float tNext[3];
    float tDelta[3];
    for (int axis = 0; axis < 3; ++axis) {
        cell[axis] = std::clamp(FloorToInt((o[axis] + d[axis] * tStart) * inverseCellSize_), lo[axis], hi[axis]);
        step[axis] = d[axis] > 0.0f ? 1 : (d[axis] < 0.0f ? -1 : 0);
        if (step[axis] == 0) {
            tNext[axis] = kInfinity;
            tDelta[axis] = kInfinity;
            continue;
        }
        const int boundary = step[axis] > 0 ? cell[axis] + 1 : cell[axis];
        tNext[axis] = (static_cast<float>(boundary) * cellSize_ - o[axis]) * inv[axis];
        tDelta[axis] = cellSize_ * std::fabs(inv[axis]);
    }
    const std::ptrdiff_t axisStride[3] = {static_cast<std::ptrdiff_t>(region_.sizeZ() * region_.sizeY()), 1,
                                          static_cast<std::ptrdiff_t>(region_.sizeY())};
    const Cell* here = &cells_[IndexOf(cell[0], cell[1], cell[2])];
    float t = tStart;
    for (;;) {
        if (!visit(*here, t)) return;
        const int xOrZ = tNext[2] < tNext[0] ? 2 : 0;
        const int axis = tNext[1] < tNext[xOrZ] ? 1 : xOrZ;
        if (tNext[axis] > tEnd) return;
        t = std::max(t, tNext[axis]);
        cell[axis] += step[axis];
        if (cell[axis] < lo[axis] || cell[axis] > hi[axis]) return;
        here += step[axis] * axisStride[axis];
        tNext[axis] += tDelta[axis];
    }
}

}  // namespace physics
