/*
 * Bins integer items into a dense block of cubic cells, so that a walk along a ray only meets
 * items near it. Bounds become an inclusive cell range, and the item is then written into each
 * cell of that range, after the block has been grown to cover it if needed. Erasing takes the same
 * range again, as the grid keeps no record of where an item went. Cells refer to their spill lists
 * by index, so cells, lists and the free list have to change together.
 */
#include "physics/UniformGrid.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace physics {

namespace {

// Far enough for any scene, small enough that index arithmetic cannot overflow.
constexpr float kCellLimit = 1.0e8f;

// Clamping comes before the cast because converting a float beyond int's range is undefined.
int ToCell(float scaled) { return static_cast<int>(std::clamp(scaled, -kCellLimit, kCellLimit)); }

}  // namespace

UniformGrid::UniformGrid(float cellSize, float tolerance, std::int64_t maxCells)
    : cellSize_(cellSize), inverseCellSize_(1.0f / cellSize), tolerance_(tolerance), maxCells_(maxCells) {
    assert(cellSize > 0.0f && "a grid needs a positive cell size");
    assert(tolerance >= 0.0f && tolerance < 0.5f * cellSize && "the binning tolerance must be well below a cell");
}

CellRange UniformGrid::RangeOf(const Aabb& bounds) const {
    CellRange range;
    const engine::Vector3 lo = bounds.min + engine::Vector3{tolerance_, tolerance_, tolerance_};
    // With cells of 1 and a tolerance of 0.01, a box from 0 to 1 shrinks to 0.01..0.99 and gets
    // cell 0 alone.
    const engine::Vector3 hi = bounds.max - engine::Vector3{tolerance_, tolerance_, tolerance_};
    range.x0 = ToCell(std::floor(lo.x * inverseCellSize_));
    range.y0 = ToCell(std::floor(lo.y * inverseCellSize_));
    range.z0 = ToCell(std::floor(lo.z * inverseCellSize_));
    // Ceil minus one keeps an upper face lying on a boundary in the cell below. A box thinner than
    // two tolerances can turn inside out when shrunk, so the max leaves it one cell.
    range.x1 = std::max(range.x0, ToCell(std::ceil(hi.x * inverseCellSize_)) - 1);
    range.y1 = std::max(range.y0, ToCell(std::ceil(hi.y * inverseCellSize_)) - 1);
    range.z1 = std::max(range.z0, ToCell(std::ceil(hi.z * inverseCellSize_)) - 1);
    return range;
}

bool UniformGrid::Insert(std::uint32_t item, const CellRange& range) {
    assert(!range.empty() && "an item needs at least one cell");
    // Must come first: a refusal then leaves the grid as it was, with no trace of the item.
    if (!Cover(range)) return false;
    occupied_ = CellRange::Union(occupied_, range);
    const int lo[3] = {occupied_.x0, occupied_.y0, occupied_.z0};
    const int hi[3] = {occupied_.x1, occupied_.y1, occupied_.z1};
    for (int axis = 0; axis < 3; ++axis) {
        occupiedLow_[axis] = static_cast<float>(lo[axis]) * cellSize_;
        // Ranges are inclusive, hence the + 1: with cells of 2, a last cell of 3 ends at 8.
        occupiedHigh_[axis] = static_cast<float>(hi[axis] + 1) * cellSize_;
    }
    for (int y = range.y0; y <= range.y1; ++y)
        for (int z = range.z0; z <= range.z1; ++z)
            for (int x = range.x0; x <= range.x1; ++x) AddTo(cells_[IndexOf(x, y, z)], item);
    return true;
}

void UniformGrid::Clear() {
    region_ = CellRange{};
    occupied_ = CellRange{};
    for (int axis = 0; axis < 3; ++axis) {
        occupiedLow_[axis] = 0.0f;
        occupiedHigh_[axis] = 0.0f;
    }
    cells_ = {};
    // The cells held indices into these lists, and so does the free list, so all three are emptied
    // together.
    overflowLists_.clear();
    freeOverflowLists_.clear();
}

// `range` must be the one the item was inserted with, not one computed after its box moved. The
// occupied range does not shrink here.
void UniformGrid::Erase(std::uint32_t item, const CellRange& range) {
    assert(region_.Contains(range) && "erasing from cells the item was never put in");
    for (int y = range.y0; y <= range.y1; ++y) {
        for (int z = range.z0; z <= range.z1; ++z) {
            for (int x = range.x0; x <= range.x1; ++x) {
                RemoveFrom(cells_[IndexOf(x, y, z)], item);
            }
        }
    }
}

// Grows the dense block with slack on the sides it grows, so a tower that
// rises or a figure that falls re-lays the cells only now and then.
bool UniformGrid::Cover(const CellRange& range) {
    if (region_.Contains(range)) return true;
    const CellRange needed = CellRange::Union(region_, range);
    CellRange grown = needed;
    if (!region_.empty()) {
        // Growing with slack keeps a box that creeps outward from copying the block at
        // every cell it crosses. Near the limit the slack shrinks to what still fits
        // rather than vanishing, or each step outward would copy the whole block.
        std::int64_t slackX = std::max<std::int64_t>(2, needed.sizeX() / 2);
        // If a block over y 0..19 must take in y 20, 21 layers are needed, the slack is 10 and the
        // block ends at 30.
        std::int64_t slackY = std::max<std::int64_t>(4, needed.sizeY() / 2);
        std::int64_t slackZ = std::max<std::int64_t>(2, needed.sizeZ() / 2);
        for (;;) {
            grown = needed;
            if (needed.x0 < region_.x0) grown.x0 -= static_cast<int>(slackX);
            if (needed.x1 > region_.x1) grown.x1 += static_cast<int>(slackX);
            if (needed.y0 < region_.y0) grown.y0 -= static_cast<int>(slackY);
            if (needed.y1 > region_.y1) grown.y1 += static_cast<int>(slackY);
            if (needed.z0 < region_.z0) grown.z0 -= static_cast<int>(slackZ);
            if (needed.z1 > region_.z1) grown.z1 += static_cast<int>(slackZ);
            // Halving integers reaches zero, so the loop ends, at the latest with the bare needed
            // range.
            if (grown.volume() <= maxCells_ || (slackX == 0 && slackY == 0 && slackZ == 0)) break;
            slackX /= 2;
            slackY /= 2;
            slackZ /= 2;
        }
    }
    if (grown.volume() > maxCells_) return false;
    ++growths_;
    // Allocated before the layout changes, so a failed allocation leaves the old block usable.
    std::vector<Cell> cells(static_cast<std::size_t>(grown.volume()));
    const CellRange old = region_;
    std::vector<Cell> oldCells = std::move(cells_);
    region_ = grown;
    // These strides must match IndexIn: in a block 3 high and 4 deep, a step along z moves 3 cells
    // and one along x moves 12.
    axisStride_[0] = static_cast<std::ptrdiff_t>(region_.sizeZ() * region_.sizeY());
    axisStride_[1] = 1;
    axisStride_[2] = static_cast<std::ptrdiff_t>(region_.sizeY());
    cells_ = std::move(cells);
    // Spill lists stay where they are; a copied cell carries its list's index along.
    if (!old.empty()) {
        for (int y = old.y0; y <= old.y1; ++y)
            for (int z = old.z0; z <= old.z1; ++z)
                for (int x = old.x0; x <= old.x1; ++x) cells_[IndexOf(x, y, z)] = oldCells[IndexIn(old, x, y, z)];
    }
    return true;
}

void UniformGrid::AddTo(Cell& cell, std::uint32_t item) {
    if (cell.count < Cell::kInline) {
        cell.items[cell.count++] = item;
        return;
    }
    if (cell.overflow == Cell::kNoOverflow) {
        // Lists emptied by RemoveFrom are reused before a new one is made.
        if (freeOverflowLists_.empty()) {
            cell.overflow = static_cast<std::uint32_t>(overflowLists_.size());
            overflowLists_.emplace_back();
        } else {
            cell.overflow = freeOverflowLists_.back();
            freeOverflowLists_.pop_back();
        }
    }
    overflowLists_[cell.overflow].push_back(item);
    // Counts spilled items too: a seventh item gives a count of 7 and a list of one.
    ++cell.count;
}

// The last item fills the hole, so the inline part stays packed.
void UniformGrid::RemoveFrom(Cell& cell, std::uint32_t item) {
    std::uint32_t* slot = nullptr;
    const std::uint32_t inlineCount = std::min(cell.count, Cell::kInline);
    for (std::uint32_t i = 0; i < inlineCount && slot == nullptr; ++i)
        if (cell.items[i] == item) slot = &cell.items[i];
    std::vector<std::uint32_t>* spill = cell.count > Cell::kInline ? &overflowLists_[cell.overflow] : nullptr;
    if (slot == nullptr && spill != nullptr) {
        auto found = std::find(spill->begin(), spill->end(), item);
        if (found != spill->end()) slot = &*found;
    }
    assert(slot != nullptr && "the item is missing from a cell of its range");
    if (slot == nullptr) return;
    // With items 1 to 8, removing 2 puts 8 in its place and leaves 7 in the list. Order within a
    // cell is therefore not kept.
    if (spill != nullptr) {
        *slot = spill->back();
        spill->pop_back();
        // Happens as the count drops from 7 to 6, so a cell owns a list exactly while its count
        // exceeds kInline.
        if (spill->empty()) {
            freeOverflowLists_.push_back(cell.overflow);
            cell.overflow = Cell::kNoOverflow;
        }
    } else {
        *slot = cell.items[cell.count - 1];
    }
    --cell.count;
}

}  // namespace physics
