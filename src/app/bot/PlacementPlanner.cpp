/*
 * Chooses the hovering figure's next gesture by trying short runs of turns and flips in thought
 * and scoring the drop each one leads to. NextAction widens its search from the current pose one
 * gesture at a time, asking the memo for the cells of each new pose and the score of dropping
 * them. EvaluateDrop works that score out on a copy of the tower, and EulerAfter gives the pose a
 * gesture leads to. Only the first gesture of the best run is returned; the rest of the run is not
 * kept.
 */
#include "app/bot/PlacementPlanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "app/bot/PlanMemo.h"
#include "engine/math/Mathf.h"

namespace app::bot {

namespace {

constexpr int kFullLayer = 0b1111;
constexpr int kSearchDepth = 3;
// Weights of the placement score: a cleared layer outweighs everything, a covered
// hole is the lasting damage, height is what loses the game.
constexpr double kClearWeight = 100.0;
constexpr double kHoleWeight = 30.0;
constexpr double kTopWeight = 6.0;
constexpr double kFillWeight = 2.0;

}  // namespace

int TowerShape::Height(int quadrant) const {
    // Scanned from the top, so gaps under a filled cell don't lower the result: layers {1, 0, 1}
    // give 3 for quadrant 0 and 0 for quadrant 1.
    for (int level = static_cast<int>(layers.size()) - 1; level >= 0; --level) {
        if (layers[static_cast<size_t>(level)] & (1 << quadrant)) return level + 1;
    }
    return 0;
}

Placement EvaluateDrop(const TowerShape& tower, const std::vector<ColumnCell>& cells) {
    std::array<int, kQuadrants> heights{};
    for (int q = 0; q < kQuadrants; ++q) heights[static_cast<size_t>(q)] = tower.Height(q);
    int base = 0;
    // The figure comes to rest where its first cell touches, so the largest difference wins. With
    // heights 2 and 0 under cells at levels 1 and 0, base is max(2 - 1, 0 - 0) = 1.
    for (const ColumnCell& cell : cells) base = std::max(base, heights[static_cast<size_t>(cell.quadrant)] - cell.level);

    std::vector<int> layers = tower.layers;
    std::array<int, kQuadrants> lowestPlaced;
    // -1 marks a quadrant the figure doesn't reach, which adds no holes below.
    lowestPlaced.fill(-1);
    for (const ColumnCell& cell : cells) {
        const int level = base + cell.level;
        if (level >= static_cast<int>(layers.size())) layers.resize(static_cast<size_t>(level) + 1, 0);
        layers[static_cast<size_t>(level)] |= 1 << cell.quadrant;
        int& lowest = lowestPlaced[static_cast<size_t>(cell.quadrant)];
        lowest = lowest < 0 ? level : std::min(lowest, level);
    }

    Placement placement;
    for (int q = 0; q < kQuadrants; ++q) {
        const int lowest = lowestPlaced[static_cast<size_t>(q)];
        // The heights are those from before the drop, so this counts the empty layers shut in
        // under the figure's lowest cell. In the example above the second cell lands on level 1
        // over height 0: one hole.
        if (lowest >= 0) placement.holes += lowest - heights[static_cast<size_t>(q)];
    }
    // Each layer the figure reaches, once.
    std::vector<int> touched;
    touched.reserve(cells.size());
    for (const ColumnCell& cell : cells) {
        if (std::find(touched.begin(), touched.end(), base + cell.level) == touched.end()) touched.push_back(base + cell.level);
    }
    for (const int level : touched) {
        const int mask = layers[static_cast<size_t>(level)];
        if (mask == kFullLayer) {
            ++placement.clearedLayers;
        } else {
            const int count = std::popcount(static_cast<unsigned>(mask));
            // Squared, so filling up one layer beats spreading out: layers with 3 and 1 cells give
            // 10, two layers with 2 each give 8.
            placement.fill += count * count;
        }
    }
    placement.topLevel = static_cast<int>(layers.size()) - placement.clearedLayers;
    // One cleared layer, no holes, top level 5 and fill 9 score 100 - 0 - 30 + 18 = 88.
    placement.score = kClearWeight * placement.clearedLayers - kHoleWeight * placement.holes -
                      kTopWeight * placement.topLevel + kFillWeight * placement.fill;
    return placement;
}

namespace {

// The flip's axis is the one lying across the view: the figure's forward against the camera's.
engine::Vector3 TurnedEuler(BotAction action, const HandPose& pose, const engine::Quaternion& rotation) {
    engine::Vector3 euler = pose.localEuler;
    switch (action) {
        case BotAction::Drop: break;
        case BotAction::RotateClockwise: euler.y -= 90.0f; break;
        case BotAction::RotateCounterClockwise: euler.y += 90.0f; break;
        case BotAction::Flip: {
            const engine::Vector3 forward = (pose.containerRotation * rotation) * engine::Vector3::forward();
            const float cosine = engine::Vector3::Dot(forward.normalized(), pose.cameraForward.normalized());
            // Rounding can push the cosine of two unit vectors just past 1, where acos gives NaN;
            // the clamp prevents that.
            const float theta = std::acos(std::clamp(cosine, -1.0f, 1.0f)) * engine::Mathf::Rad2Deg;
            // Near 0 or 180 degrees the figure's forward runs along the view, so its x axis lies
            // across; at 90 degrees forward itself lies across, and the flip goes about z.
            if (theta < 45.0f || theta > 135.0f) {
                euler.x += 180.0f;
            } else {
                euler.z += 180.0f;
            }
            break;
        }
    }
    return euler;
}

engine::Vector3 EulerAfter(BotAction action, const HandPose& pose, PlanMemo& memo) {
    // Read back as the figure's transform would report it, so later steps start alike.
    const engine::Quaternion& rotation =
        action == BotAction::Flip ? memo.Rotation(pose.localEuler) : engine::Quaternion::identity();
    return memo.ReadBack(TurnedEuler(action, pose, rotation));
}

}  // namespace

engine::Vector3 EulerAfter(BotAction action, const HandPose& pose) {
    PlanMemo memo;
    return EulerAfter(action, pose, memo);
}

BotAction NextAction(const std::vector<engine::Vector3>& bricks, const HandPose& pose, const TowerShape& tower) {
    PlanMemo memo;
    return NextAction(bricks, pose, tower, memo);
}

// Turns and flips come back to poses already met (a turn each way, two flips), and a
// pose met again scores as it did and leads where it led, later: it can never be
// strictly better, so it is passed over.
BotAction NextAction(const std::vector<engine::Vector3>& bricks, const HandPose& pose, const TowerShape& tower,
                     PlanMemo& memo) {
    // Has to come before the look-ups: Cells asserts that there are bricks to work with, and Score
    // rates drops on the tower given here.
    memo.Use(bricks, tower);
    PlanMemo::SearchLists& lists = memo.searchLists();
    std::vector<PlanCandidate>& frontier = lists.frontier;
    std::vector<PlanCandidate>& next = lists.next;
    std::vector<engine::Vector3>& met = lists.met;
    frontier.assign(1, PlanCandidate{pose, BotAction::Drop, 0});
    met.clear();
    // Below any score a drop can reach, so the first pose with cells is taken; if no pose has
    // cells, Drop stands.
    double bestScore = -1e18;
    BotAction best = BotAction::Drop;
    for (int length = 0; length <= kSearchDepth; ++length) {
        next.clear();
        for (const PlanCandidate& candidate : frontier) {
            const engine::Vector3& euler = candidate.pose.localEuler;
            if (std::find(met.begin(), met.end(), euler) != met.end()) continue;
            met.push_back(euler);
            // A pose without cells can't be scored but is still turned further below, as it may
            // lead to one that can.
            if (const auto& cells = memo.Cells(euler)) {
                const double score = memo.Score(*cells);
                // Strictly better only: of equal results the shorter way wins.
                if (score > bestScore + 1e-9) {
                    bestScore = score;
                    best = candidate.first;
                }
            }
            // Poses at full depth are scored but not turned further.
            if (length == kSearchDepth) continue;
            for (BotAction action : {BotAction::RotateClockwise, BotAction::RotateCounterClockwise, BotAction::Flip}) {
                HandPose turned = candidate.pose;
                turned.localEuler = EulerAfter(action, candidate.pose, memo);
                // The first gesture is set on leaving the start and handed down from there:
                // clockwise followed by a flip still answers RotateClockwise.
                next.push_back({turned, length == 0 ? action : candidate.first, length + 1});
            }
        }
        std::swap(frontier, next);
    }
    return best;
}

}  // namespace app::bot
