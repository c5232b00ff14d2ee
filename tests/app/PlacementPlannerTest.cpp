/*
 * Checks the bot's placement planner without a scene. EvaluateDrop is given a tower as one
 * quadrant mask per layer, lowest first, and is compared with hand-worked results. NextAction is
 * tested in a loop: SteerToDrop applies each gesture to the pose through EulerAfter and asks again
 * until the planner says drop, then returns the cells the figure would take. The last test checks
 * the flip axis of EulerAfter by itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/bot/PlacementPlanner.h"

namespace {

using app::ColumnCell;
using app::bot::BotAction;
using app::bot::EvaluateDrop;
using app::bot::HandPose;
using app::bot::NextAction;
using app::bot::TowerShape;
using engine::Vector3;

// Quadrant numbers: bit 0 for x > 0, bit 1 for z > 0.
const Vector3 kCell0{-0.1f, 0, -0.1f};
const Vector3 kCell1{0.1f, 0, -0.1f};
const Vector3 kCell2{-0.1f, 0, 0.1f};

struct DropCase {
    const char* label;
    std::vector<int> layers;
    std::vector<ColumnCell> cells;
    int cleared;
    int holes;
    int topLevel;
};

class DropEvaluation : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropEvaluation, CountsClearedLayersHolesAndHeight) {
    const DropCase& c = GetParam();
    const auto placement = EvaluateDrop(TowerShape{c.layers}, c.cells);
    EXPECT_EQ(placement.clearedLayers, c.cleared);
    EXPECT_EQ(placement.holes, c.holes);
    EXPECT_EQ(placement.topLevel, c.topLevel);
}

// Cells are {quadrant, level}. In LandsOnTheHighestColumn quadrant 0 is two high, so the figure
// stops at level 2; its brick in quadrant 3 covers two empty cells, giving 2 holes and a height of
// 3. Height is counted after clearing: StepFitsAStep completes layer 0, and the one layer left
// gives 1.
INSTANTIATE_TEST_SUITE_P(
    Planner, DropEvaluation,
    ::testing::Values(
        DropCase{"FillsTheLastCell", {0b0111}, {{3, 0}}, 1, 0, 0},
        DropCase{"LandsOnTheHighestColumn", {0b0111, 0b0001}, {{0, 0}, {3, 0}}, 0, 2, 3},
        DropCase{"StepFitsAStep", {0b0011, 0b0001}, {{2, 0}, {3, 0}, {3, 1}}, 1, 0, 1},
        DropCase{"EmptyTower", {}, {{0, 0}, {0, 1}}, 0, 0, 2},
        DropCase{"OverhangLeavesAHole", {0b0001}, {{0, 0}, {1, 0}}, 0, 1, 2}),
    [](const auto& info) { return std::string(info.param.label); });

// Follows the planner's gestures as the figure would, until it says drop.
std::vector<ColumnCell> SteerToDrop(const std::vector<Vector3>& bricks, HandPose pose, const TowerShape& tower,
                                    int& gestures) {
    gestures = 0;
    for (BotAction action = NextAction(bricks, pose, tower); action != BotAction::Drop;
         action = NextAction(bricks, pose, tower)) {
        pose.localEuler = app::bot::EulerAfter(action, pose);
        // Ends the loop at the seventh gesture, so a planner that never says drop fails the test
        // instead of hanging it.
        if (++gestures > 6) break;
    }
    auto cells = app::OrientedCells(bricks, engine::Quaternion::Euler(pose.localEuler));
    // ASSERT cannot be used in a function that returns a value; on failure the empty list returned
    // below makes the caller's comparison fail too.
    EXPECT_TRUE(cells.has_value());
    return cells.value_or(std::vector<ColumnCell>{});
}

TEST(Planner, TurnsASingleBrickOverTheOnlyGap) {
    for (int gap = 0; gap < app::kQuadrants; ++gap) {
        for (float containerYaw : {0.0f, 37.0f, 200.0f}) {
            HandPose pose;
            pose.containerRotation = engine::Quaternion::Euler(0, containerYaw, 0);
            pose.cameraForward = engine::Quaternion::Euler(20, 0, 0) * Vector3::forward();
            int gestures = 0;
            // The brick starts in quadrant 0 and the mask leaves one cell open, for example 0b1011
            // for gap 2. The container yaw must not affect the result, because cells are counted
            // in the container's own frame.
            auto cells = SteerToDrop({kCell0}, pose, TowerShape{{0b1111 & ~(1 << gap)}}, gestures);
            ASSERT_EQ(cells.size(), 1u);
            EXPECT_EQ(cells[0].quadrant, gap) << "container yaw " << containerYaw;
            EXPECT_LE(gestures, 2) << "the shortest way is at most two quarter turns";
        }
    }
}

TEST(Planner, FitsAnLIntoAThreeCellGapWhateverItsStartingPose) {
    const std::vector<Vector3> corner = {kCell0, kCell1, kCell2};
    for (Vector3 start : {Vector3{0, 0, 0}, Vector3{180, 90, 0}, Vector3{0, 270, 180}}) {
        HandPose pose;
        pose.localEuler = start;
        pose.cameraForward = engine::Quaternion::Euler(20, 0, 0) * Vector3::forward();
        int gestures = 0;
        // Only quadrant 1 is filled, while the unturned corner covers 0, 1 and 2, so the planner
        // has to turn its open cell onto quadrant 1.
        auto cells = SteerToDrop(corner, pose, TowerShape{{0b0010}}, gestures);
        std::vector<int> quadrants;
        for (const auto& cell : cells) quadrants.push_back(cell.quadrant);
        std::sort(quadrants.begin(), quadrants.end());
        EXPECT_EQ(quadrants, (std::vector<int>{0, 2, 3})) << "from " << start.x << "," << start.y << "," << start.z;
    }
}

TEST(Planner, FlipTurnsAboutTheAxisAcrossTheView) {
    struct Case {
        Vector3 start;
        Vector3 expected;
    };
    // Facing the camera the figure flips about x; turned a quarter, about z.
    for (const Case& c : {Case{{0, 0, 0}, {180, 0, 0}}, Case{{0, 90, 0}, {0, 90, 180}},
                          Case{{0, 180, 0}, {180, 180, 0}}}) {
        HandPose pose;
        pose.localEuler = c.start;
        pose.cameraForward = engine::Quaternion::Euler(20, 0, 0) * Vector3::forward();
        const auto flipped = engine::Quaternion::Euler(app::bot::EulerAfter(BotAction::Flip, pose));
        // Different Euler triples can describe one orientation, and a quaternion and its negative
        // are the same rotation, hence the absolute dot product.
        EXPECT_NEAR(std::fabs(engine::Quaternion::Dot(flipped, engine::Quaternion::Euler(c.expected))), 1.0f, 1e-4f)
            << "from yaw " << c.start.y;
    }
}

}  // namespace
