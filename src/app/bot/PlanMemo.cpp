#include "app/bot/PlanMemo.h"

#include <algorithm>
#include <bit>

#include "app/bot/PlacementPlanner.h"

namespace app::bot {

size_t PlanMemo::KeyHash::operator()(const Key& key) const {
    uint64_t h = key.x;
    h = h * 0x9E3779B97F4A7C15ull ^ key.y;
    h = h * 0x9E3779B97F4A7C15ull ^ key.z;
    return static_cast<size_t>(h ^ (h >> 29));
}

PlanMemo::Key PlanMemo::KeyOf(const engine::Vector3& euler) {
    return {std::bit_cast<uint32_t>(euler.x), std::bit_cast<uint32_t>(euler.y), std::bit_cast<uint32_t>(euler.z)};
}

PlanMemo::Entry& PlanMemo::EntryFor(const engine::Vector3& euler) {
    const Key key = KeyOf(euler);
    auto found = poses_.find(key);
    if (found != poses_.end()) return found->second;
    // Poses read back from a figure that settles can differ in the last bits; a game
    // could meet ever more of them.
    if (poses_.size() >= MAX_POSES) poses_.clear();
    return poses_.emplace(key, Entry{engine::Quaternion::Euler(euler), {}, {}}).first->second;
}

const engine::Quaternion& PlanMemo::Rotation(const engine::Vector3& euler) { return EntryFor(euler).rotation; }

const engine::Vector3& PlanMemo::ReadBack(const engine::Vector3& euler) {
    Entry& entry = EntryFor(euler);
    if (!entry.readBack) entry.readBack = entry.rotation.eulerAngles();
    return *entry.readBack;
}

const std::optional<std::vector<ColumnCell>>& PlanMemo::Cells(const engine::Vector3& euler) {
    Entry& entry = EntryFor(euler);
    if (!entry.cells) entry.cells = OrientedCells(bricks_, entry.rotation);
    return *entry.cells;
}

// Poses seldom repeat to the bit, but the cells they give do: a few per figure.
double PlanMemo::Score(const std::vector<ColumnCell>& cells) {
    const auto found = std::find_if(scores_.begin(), scores_.end(), [&](const auto& kept) { return kept.first == cells; });
    if (found != scores_.end()) return found->second;
    const double score = EvaluateDrop(TowerShape{towerLayers_}, cells).score;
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
    const bool sameBricks = used_ && SameBits(bricks, bricks_);
    const bool sameTower = used_ && tower.layers == towerLayers_;
    used_ = true;
    if (sameBricks && sameTower) return;
    if (!sameTower) {
        towerLayers_ = tower.layers;
        scores_.clear();
    }
    if (sameBricks) return;
    bricks_ = bricks;
    for (auto& [key, entry] : poses_) entry.cells.reset();
}

}  // namespace app::bot
