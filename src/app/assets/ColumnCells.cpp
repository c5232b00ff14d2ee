/*
 * Converts float brick centres into integer cells of the two-by-two tower. OrientedCells turns
 * each brick, gives up on the whole set if one misses the grid, then shifts the levels so the
 * lowest is 0. PlayerOrientations supplies rotations of the kind it takes.
 */
#include "app/assets/ColumnCells.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {
constexpr float kHalfCell = 0.1f;
constexpr float kLayer = 0.2f;
constexpr float kTolerance = 1e-3f;
}  // namespace

int QuadrantOf(float x, float z) { return (x > 0.0f ? 1 : 0) | (z > 0.0f ? 2 : 0); }

std::optional<std::vector<ColumnCell>> OrientedCells(const std::vector<engine::Vector3>& bricks,
                                                     const engine::Quaternion& rotation) {
    std::vector<ColumnCell> cells;
    cells.reserve(bricks.size());
    std::vector<int> rawLevels;
    for (const engine::Vector3& brick : bricks) {
        const engine::Vector3 turned = rotation * brick;
        if (std::fabs(std::fabs(turned.x) - kHalfCell) > kTolerance ||
            std::fabs(std::fabs(turned.z) - kHalfCell) > kTolerance) {
            return std::nullopt;
        }
        cells.push_back({QuadrantOf(turned.x, turned.z), 0});
        // Raw levels can be negative: bricks at y = -0.2 and 0.2 give -1 and 1, which become
        // levels 0 and 2 below.
        rawLevels.push_back(static_cast<int>(std::lround(turned.y / kLayer)));
    }
    // With no bricks, min_element would return the end iterator, which must not be dereferenced.
    if (cells.empty()) return cells;
    const int lowest = *std::min_element(rawLevels.begin(), rawLevels.end());
    for (size_t i = 0; i < cells.size(); ++i) cells[i].level = rawLevels[i] - lowest;
    return cells;
}

std::vector<engine::Quaternion> PlayerOrientations() {
    std::vector<engine::Quaternion> orientations;
    for (float flip : {0.0f, 180.0f}) {
        for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) orientations.push_back(engine::Quaternion::Euler(flip, yaw, 0));
    }
    return orientations;
}

}  // namespace app
