#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/assets/ColumnCells.h"
#include "app/bot/PlacementPlanner.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace app::bot {

// What planning works out again for every gesture of a figure and every figure of a
// game: the rotation of a pose, a turned pose read back, the cells of an orientation
// and the score of a drop. Each is a pure function of its inputs, so a value is kept
// under the exact bits of its inputs and handed back as it was computed. Cells are
// kept for each set of bricks met (a figure of a kind seen before plans from the same
// cells), scores for one tower, forgotten when it changes; the memo starts over beyond
// a bound, as poses read back from a settling figure can differ in their last bits
// without end.
class PlanMemo {
public:
    static constexpr size_t MAX_POSES = 1024;
    static constexpr size_t MAX_SHAPES = 32;

    // Quaternion::Euler(euler).
    const engine::Quaternion& Rotation(const engine::Vector3& euler);
    // Quaternion::Euler(euler).eulerAngles(): the pose as a transform reports it.
    const engine::Vector3& ReadBack(const engine::Vector3& euler);
    // OrientedCells(bricks, Rotation(euler)) for the bricks of the last Use.
    const std::optional<std::vector<ColumnCell>>& Cells(const engine::Vector3& euler);
    // EvaluateDrop(tower, cells).score for the tower of the last Use.
    double Score(const std::vector<ColumnCell>& cells);

    // The bricks and the tower the next look-ups plan for.
    void Use(const std::vector<engine::Vector3>& bricks, const TowerShape& tower);
    size_t poseCount() const { return poses_.size(); }
    size_t shapeCount() const { return shapes_.size(); }

    // The lists a search fills anew for every gesture, kept so that their room is reused.
    struct SearchLists {
        std::vector<PlanCandidate> frontier;
        std::vector<PlanCandidate> next;
        std::vector<engine::Vector3> met;
    };
    SearchLists& searchLists() { return searchLists_; }

private:
    struct Key {
        uint32_t x, y, z;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    struct Entry {
        engine::Quaternion rotation;
        std::optional<engine::Vector3> readBack;
    };
    // The cells of each orientation met, for one set of bricks.
    struct Shape {
        std::vector<engine::Vector3> bricks;
        std::unordered_map<Key, std::optional<std::vector<ColumnCell>>, KeyHash> cells;
    };

    static Key KeyOf(const engine::Vector3& euler);
    Entry& EntryFor(const engine::Vector3& euler);

    std::unordered_map<Key, Entry, KeyHash> poses_;
    std::vector<Shape> shapes_;
    // The shape of the last Use.
    size_t shape_ = 0;
    TowerShape tower_;
    std::vector<std::pair<std::vector<ColumnCell>, double>> scores_;
    bool used_ = false;
    SearchLists searchLists_;
};

}  // namespace app::bot
