#pragma once

#include <optional>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace app {

// A place in the two-by-two tower: which quadrant around the axis (bit 0 set for
// x > 0, bit 1 for z > 0) and which layer.
struct ColumnCell {
    int quadrant = 0;
    int level = 0;
    bool operator==(const ColumnCell&) const = default;
};

inline constexpr int kQuadrants = 4;

int QuadrantOf(float x, float z);

// The bricks turned by rotation, as cells with the lowest brick in level 0; none
// when a turned brick leaves the column (not centred at x, z = ±0.1).
std::optional<std::vector<ColumnCell>> OrientedCells(const std::vector<engine::Vector3>& bricks,
                                                     const engine::Quaternion& rotation);

// The eight orientations a player can give a figure: four turns about the axis, each
// upright or flipped over.
std::vector<engine::Quaternion> PlayerOrientations();

}  // namespace app
