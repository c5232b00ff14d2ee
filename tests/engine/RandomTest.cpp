/*
 * Pins the random generator down by exact sequences for fixed seeds, by the limits of its integer
 * and double draws, and by a rough check of their spread. Each test builds its own generators, so
 * the tests do not disturb each other. Within a test the order of draws matters, since each draw
 * moves the generator on.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

TEST(RandomTest, MatchesThePublishedPcg32Reference) {
    // The first outputs of the reference demo, pcg32_srandom(42, 54).
    Random random(42u, 54u);
    const std::array<uint32_t, 6> expected = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (uint32_t value : expected) EXPECT_EQ(random.NextUInt32(), value);
}

TEST(RandomTest, GoldenValuesForTheThirdOfMay2024) {
    Random integers(2024 * 98);
    std::vector<int32_t> draws;
    for (int i = 0; i < 10; ++i) draws.push_back(integers.Next(0, 100));
    EXPECT_EQ(draws, (std::vector<int32_t>{54, 49, 86, 70, 21, 60, 20, 4, 68, 25}));

    // A new generator with the same seed starts the sequence again. The three doubles line up with
    // the first, third and fifth integers above (0.544 with 54, 0.865 with 86, 0.216 with 21),
    // which fits a double using up two steps where an integer uses one.
    Random doubles(2024 * 98);
    EXPECT_EQ(doubles.NextDouble(), 0.54481038817555061);
    EXPECT_EQ(doubles.NextDouble(), 0.86580861887559368);
    EXPECT_EQ(doubles.NextDouble(), 0.21643970612463703);

    Random negativeSeed(-7);
    EXPECT_EQ(negativeSeed.Next(INT32_MIN, INT32_MAX), 676569873);
    EXPECT_EQ(negativeSeed.Next(INT32_MIN, INT32_MAX), -461511181);
}

TEST(RandomTest, SameSeedSameSequenceDifferentSeedDifferentSequence) {
    Random a(7), b(7), c(8);
    int differences = 0;
    for (int i = 0; i < 100; ++i) {
        int32_t va = a.Next(0, 1000);
        EXPECT_EQ(va, b.Next(0, 1000));
        // The comparison adds 0 or 1. Unrelated draws from 1000 values agree about once in 1000,
        // so more than 90 differences in 100 leaves a wide margin.
        differences += va != c.Next(0, 1000);
    }
    EXPECT_GT(differences, 90);
}

TEST(RandomTest, NextStaysInsideItsRange) {
    struct Range {
        int32_t a, b;
    };
    const Range ranges[] = {
        {0, 1}, {0, 2}, {0, 100}, {-5, 5}, {-100, -90}, {INT32_MIN, INT32_MIN + 3},
        {INT32_MAX - 3, INT32_MAX}, {INT32_MIN, INT32_MAX}, {INT32_MIN, 0}, {0, INT32_MAX},
    };
    Random random(99);
    for (const auto& range : ranges) {
        SCOPED_TRACE(std::to_string(range.a) + ".." + std::to_string(range.b));
        // Both start at the opposite extreme, so the first draw replaces them.
        int32_t lowest = INT32_MAX, highest = INT32_MIN;
        for (int i = 0; i < 2000; ++i) {
            int32_t v = random.Next(range.a, range.b);
            ASSERT_GE(v, range.a);
            ASSERT_LT(v, range.b);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        // Widened before subtracting, because INT32_MAX - INT32_MIN does not fit in 32 bits.
        int64_t span = int64_t{range.b} - range.a;
        // With at most 100 possible values, 2000 draws miss a given end with a chance of about 2
        // in a billion, so both exact ends can be demanded.
        if (span <= 100) {
            EXPECT_EQ(lowest, range.a);
            EXPECT_EQ(highest, range.b - 1);
        } else {
            // Draws reach both ends of wide ranges too, so nothing is folded into half of it.
            EXPECT_LT(lowest - int64_t{range.a}, span / 10);
            EXPECT_LT(int64_t{range.b} - highest, span / 10);
        }
    }
}

TEST(RandomTest, AnEmptyOrReversedRangeGivesItsStart) {
    Random random(1);
    const std::array<std::array<int32_t, 2>, 4> ranges = {{{5, 5}, {5, 4}, {0, INT32_MIN}, {-3, -10}}};
    for (const auto& r : ranges) EXPECT_EQ(random.Next(r[0], r[1]), r[0]);
    // The one-argument form acts as a range that starts at 0, so an empty or negative bound gives
    // 0.
    EXPECT_EQ(random.Next(0), 0);
    EXPECT_EQ(random.Next(-4), 0);
}

TEST(RandomTest, DrawsAreRoughlyUniform) {
    Random random(2024);
    constexpr int kBuckets = 10, kDraws = 100000;
    std::array<int, kBuckets> counts{};
    std::array<int, kBuckets> doubleCounts{};
    for (int i = 0; i < kDraws; ++i) {
        ++counts[random.Next(kBuckets)];
        double d = random.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        // The assertions above keep the index inside the array: 0.999 gives bucket 9, while 1.0
        // would give 10.
        ++doubleCounts[static_cast<int>(d * kBuckets)];
    }
    // Expected 10000 each; 5 standard deviations is about 475.
    for (int b = 0; b < kBuckets; ++b) {
        EXPECT_NEAR(counts[b], kDraws / kBuckets, 500) << "bucket " << b;
        EXPECT_NEAR(doubleCounts[b], kDraws / kBuckets, 500) << "double bucket " << b;
    }
}

}  // namespace
}  // namespace engine
