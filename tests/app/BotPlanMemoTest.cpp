#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "app/bot/PlacementPlanner.h"
#include "app/bot/PlanMemo.h"

namespace {

using app::ColumnCell;
using app::bot::BotAction;
using app::bot::HandPose;
using app::bot::NextAction;
using app::bot::PlanMemo;
using app::bot::TowerShape;
using engine::Vector3;

bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// An L of three bricks and a bar of two, in the figure's own frame.
const std::vector<Vector3> kEll{{-0.1f, 0, -0.1f}, {0.1f, 0, -0.1f}, {-0.1f, 0.2f, -0.1f}};
const std::vector<Vector3> kBar{{-0.1f, 0, -0.1f}, {-0.1f, 0.2f, -0.1f}};

TEST(BotPlanMemo, GivesBackExactlyWhatItWouldCompute) {
    PlanMemo memo;
    memo.Use(kEll, TowerShape{{0b0011}});
    // Asked twice: the second answer comes from the memo and must be the same bits.
    for (int round = 0; round < 2; ++round) {
        for (const Vector3 euler : {Vector3{0, 90, 0}, Vector3{180, 270.0001f, 0}, Vector3{-0.0f, 0, 180},
                                    Vector3{0.0f, 0, 180}, Vector3{33.3f, -90, 7}}) {
            const engine::Quaternion q = engine::Quaternion::Euler(euler);
            const engine::Quaternion& kept = memo.Rotation(euler);
            EXPECT_TRUE(SameBits(kept.x, q.x) && SameBits(kept.y, q.y) && SameBits(kept.z, q.z) &&
                        SameBits(kept.w, q.w));
            const Vector3 back = q.eulerAngles();
            const Vector3& keptBack = memo.ReadBack(euler);
            EXPECT_TRUE(SameBits(keptBack.x, back.x) && SameBits(keptBack.y, back.y) && SameBits(keptBack.z, back.z));
            EXPECT_EQ(memo.Cells(euler), app::OrientedCells(kEll, q));
        }
    }
}

// The classic way a memo goes wrong: an answer kept for other bricks or another tower.
TEST(BotPlanMemo, ForgetsCellsForNewBricksAndScoresForANewTower) {
    PlanMemo memo;
    const Vector3 upright{0, 0, 0};
    const TowerShape low{{0b0001}};
    const TowerShape high{{0b0111, 0b0111, 0b0001}};
    memo.Use(kEll, low);
    ASSERT_TRUE(memo.Cells(upright).has_value());
    const std::vector<ColumnCell> ellCells = *memo.Cells(upright);
    EXPECT_EQ(memo.Score(ellCells), app::bot::EvaluateDrop(low, ellCells).score);

    memo.Use(kEll, high);
    EXPECT_EQ(memo.Score(ellCells), app::bot::EvaluateDrop(high, ellCells).score);
    ASSERT_NE(app::bot::EvaluateDrop(high, ellCells).score, app::bot::EvaluateDrop(low, ellCells).score);

    memo.Use(kBar, high);
    EXPECT_EQ(memo.Cells(upright), app::OrientedCells(kBar, engine::Quaternion::identity()));
    // Back to a shape met before: its own cells, not the last shape's.
    memo.Use(kEll, high);
    EXPECT_EQ(memo.Cells(upright), ellCells);
    EXPECT_EQ(memo.shapeCount(), 2u);
}

TEST(BotPlanMemo, StartsOverBeyondItsBound) {
    PlanMemo memo;
    memo.Use(kBar, TowerShape{{}});
    for (size_t i = 0; i < PlanMemo::MAX_POSES + 10; ++i) memo.ReadBack({0, static_cast<float>(i) * 0.001f, 0});
    EXPECT_LE(memo.poseCount(), PlanMemo::MAX_POSES);
    const Vector3 euler{0, 1.5f, 0};
    EXPECT_TRUE(SameBits(memo.ReadBack(euler).y, engine::Quaternion::Euler(euler).eulerAngles().y));

    // Bricks that differ in their last bits are other shapes; there is no end of them either.
    for (size_t i = 0; i < PlanMemo::MAX_SHAPES + 5; ++i) {
        const std::vector<Vector3> bricks{{-0.1f, 0, -0.1f}, {-0.1f, 0.2f + static_cast<float>(i) * 1e-7f, -0.1f}};
        memo.Use(bricks, TowerShape{{}});
        ASSERT_EQ(memo.Cells(euler), app::OrientedCells(bricks, engine::Quaternion::Euler(euler)));
    }
    EXPECT_LE(memo.shapeCount(), PlanMemo::MAX_SHAPES);
}

// One memo through a game's worth of figures and towers chooses as a fresh look each time.
TEST(BotPlanMemo, PlansAsWithoutTheMemo) {
    const std::vector<std::vector<Vector3>> figures{kEll, kBar, {{0.1f, 0, 0.1f}}};
    const std::vector<TowerShape> towers{
        {{}}, {{0b0111}}, {{0b0110, 0b0010}}, {{0b1011, 0b0011, 0b0001}}, {{0b0101, 0b0100}}};
    PlanMemo memo;
    int compared = 0;
    for (const auto& bricks : figures) {
        for (const TowerShape& tower : towers) {
            for (float yaw : {0.0f, 90.0f, 12.5f}) {
                HandPose pose;
                pose.containerRotation = engine::Quaternion::Euler(0, yaw * 3.0f, 0);
                pose.localEuler = {0, yaw, 0};
                for (int gesture = 0; gesture < 4; ++gesture) {
                    const BotAction fresh = NextAction(bricks, pose, tower);
                    ASSERT_EQ(NextAction(bricks, pose, tower, memo), fresh);
                    ++compared;
                    if (fresh == BotAction::Drop) break;
                    pose.localEuler = app::bot::EulerAfter(fresh, pose);
                }
            }
        }
    }
    EXPECT_GT(compared, 45);
}

}  // namespace
