/*
 * Checks that fixing a base makes each purpose's run of seeds repeatable, and that without one the
 * draws vary. Draw collects consecutive seeds for one purpose, so its results depend on how often
 * that purpose was asked since the last Fix. The base is static state shared by all tests, so the
 * fixture clears it after each one.
 */
#include "engine/Seeds.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace engine {
namespace {

std::vector<int32_t> Draw(std::string_view purpose, int count) {
    std::vector<int32_t> seeds;
    for (int i = 0; i < count; ++i) seeds.push_back(Seeds::For(purpose));
    return seeds;
}

class SeedsTest : public ::testing::Test {
protected:
    void TearDown() override { Seeds::Fix(std::nullopt); }
};

TEST_F(SeedsTest, AFixedBaseReplaysEachPurposesSequenceWhateverElseAsksInBetween) {
    Seeds::Fix(7u);
    const std::vector<int32_t> figures = Draw("figures", 4);
    const std::vector<int32_t> colours = Draw("colours", 2);
    // Fixing the same base again restarts the sequences from their first seed.
    Seeds::Fix(7u);
    std::vector<int32_t> again;
    for (int i = 0; i < 4; ++i) {
        again.push_back(Seeds::For("figures"));
        Seeds::For("something else");
    }
    EXPECT_EQ(again, figures);
    EXPECT_EQ(Draw("colours", 2), colours);
    // Seeds within a purpose and across purposes differ, all are non-negative.
    std::set<int32_t> distinct(figures.begin(), figures.end());
    distinct.insert(colours.begin(), colours.end());
    // Four figures and two colours make six, so a single collision would shrink the set.
    EXPECT_EQ(distinct.size(), 6u);
    for (int32_t seed : distinct) EXPECT_GE(seed, 0);
}

TEST_F(SeedsTest, NeighbouringBasesGiveUnrelatedSeedsAndNoBaseGivesFreshOnes) {
    Seeds::Fix(7u);
    const std::vector<int32_t> seven = Draw("figures", 3);
    Seeds::Fix(8u);
    const std::vector<int32_t> eight = Draw("figures", 3);
    for (size_t i = 0; i < seven.size(); ++i) EXPECT_NE(seven[i], eight[i]);
    EXPECT_EQ(Seeds::fixedBase(), 8u);

    Seeds::Fix(std::nullopt);
    EXPECT_FALSE(Seeds::fixedBase());
    const std::vector<int32_t> fresh = Draw("figures", 8);
    // Only eight equal draws would fail here.
    EXPECT_GT(std::set<int32_t>(fresh.begin(), fresh.end()).size(), 1u);
}

}  // namespace
}  // namespace engine
