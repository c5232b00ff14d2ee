/*
 * Keeps the results of planning so that a pose, an orientation or a drop met again is looked up
 * instead of computed. Use selects the bricks and the tower, Cells and Score then answer for
 * those, while rotations and read-back angles depend on the pose alone and are shared by all
 * shapes. Each store is emptied whole when it reaches its bound.
 */
#include "app/bot/PlanMemo.h"

#include <algorithm>
#include <bit>

#include "engine/Assert.h"

namespace app::bot {

size_t PlanMemo::KeyHash::operator()(const Key& key) const {
    uint64_t h = key.x;
    h = h * 0x9E3779B97F4A7C15ull ^ key.y;
    h = h * 0x9E3779B97F4A7C15ull ^ key.z;
    // Folds the high bits, which the multiplications mix best, into the low ones.
    return static_cast<size_t>(h ^ (h >> 29));
}

PlanMemo::Key PlanMemo::KeyOf(const engine::Vector3& euler) {
    return {std::bit_cast<uint32_t>(euler.x), std::bit_cast<uint32_t>(euler.y), std::bit_cast<uint32_t>(euler.z)};
}

// The reference outlives later inserts, since an unordered_map leaves its elements in place when
// it grows, but not the clear at MAX_POSES.
PlanMemo::Entry& PlanMemo::EntryFor(const engine::Vector3& euler) {
    const Key key = KeyOf(euler);
    auto found = poses_.find(key);
    if (found != poses_.end()) return found->second;
    // Poses read back from a figure that settles can differ in the last bits; a game
    // could meet ever more of them.
    if (poses_.size() >= MAX_POSES) poses_.clear();
    return poses_.emplace(key, Entry{engine::Quaternion::Euler(euler), {}}).first->second;
}

const engine::Quaternion& PlanMemo::Rotation(const engine::Vector3& euler) { return EntryFor(euler).rotation; }

const engine::Vector3& PlanMemo::ReadBack(const engine::Vector3& euler) {
    Entry& entry = EntryFor(euler);
    if (!entry.readBack) entry.readBack = entry.rotation.eulerAngles();
    return *entry.readBack;
}

const std::optional<std::vector<ColumnCell>>& PlanMemo::Cells(const engine::Vector3& euler) {
    ENGINE_ASSERT(shape_ < shapes_.size(), "PlanMemo::Cells needs the bricks of a Use first");
    Shape& shape = shapes_[shape_];
    const Key key = KeyOf(euler);
    auto found = shape.cells.find(key);
    if (found != shape.cells.end()) return found->second;
    if (shape.cells.size() >= MAX_POSES) shape.cells.clear();
    // An empty result is kept too, so an orientation without cells isn't worked out again.
    return shape.cells.emplace(key, OrientedCells(shape.bricks, Rotation(euler))).first->second;
}

// Poses seldom repeat to the bit, but the cells they give do: a few per figure.
double PlanMemo::Score(const std::vector<ColumnCell>& cells) {
    const auto found = std::find_if(scores_.begin(), scores_.end(), [&](const auto& kept) { return kept.first == cells; });
    if (found != scores_.end()) return found->second;
    const double score = EvaluateDrop(tower_, cells).score;
    if (scores_.size() >= MAX_POSES) scores_.clear();
    scores_.emplace_back(cells, score);
    return score;
}

namespace {

// Bit for bit, so a -0 or a NaN never passes for another value.
bool SameBits(const std::vector<engine::Vector3>& a, const std::vector<engine::Vector3>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            if (std::bit_cast<uint32_t>(a[i][axis]) != std::bit_cast<uint32_t>(b[i][axis])) return false;
        }
    }
    return true;
}

}  // namespace

void PlanMemo::Use(const std::vector<engine::Vector3>& bricks, const TowerShape& tower) {
    // Cells depend on the bricks alone, so a changed tower costs only the scores.
    if (!used_ || tower.layers != tower_.layers) {
        tower_.layers = tower.layers;
        scores_.clear();
    }
    used_ = true;
    // The quick way for the same figure asked again; the bounds check covers the first call, when
    // there are no shapes yet.
    if (shape_ < shapes_.size() && SameBits(bricks, shapes_[shape_].bricks)) return;
    const auto known = std::find_if(shapes_.begin(), shapes_.end(),
                                    [&](const Shape& shape) { return SameBits(bricks, shape.bricks); });
    if (known != shapes_.end()) {
        shape_ = static_cast<size_t>(known - shapes_.begin());
        return;
    }
    if (shapes_.size() >= MAX_SHAPES) shapes_.clear();
    shapes_.push_back({bricks, {}});
    // Taken from the size, as the clear above may have moved the new shape to index 0.
    shape_ = shapes_.size() - 1;
}

}  // namespace app::bot
