/*
 * Checks that MultiplyAffine gives exactly the bits of the general matrix product, and that
 * IsFiniteAffine accepts the right matrices. The two belong together: the product test first
 * asserts IsFiniteAffine on both factors, then compares the results over 2000 seeded rounds.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>

#include "engine/math/Matrix4x4.h"

namespace engine {
namespace {

// Compares bit patterns because float equality calls 0.0 and -0.0 equal and would let a lost sign
// pass.
void ExpectSameBits(const Matrix4x4& actual, const Matrix4x4& expected) {
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(actual.m[i]), std::bit_cast<std::uint32_t>(expected.m[i]))
            << "element " << i << ": " << actual.m[i] << " vs " << expected.m[i];
}

Matrix4x4 RandomTrs(std::mt19937& random) {
    std::uniform_real_distribution<float> place(-20.0f, 20.0f);
    std::uniform_real_distribution<float> angle(0.0f, 360.0f);
    std::uniform_real_distribution<float> scale(0.2f, 3.0f);
    // Right angles and zeros are what the game poses most, and they give the exact
    // zeros and negative zeros whose signs a careless product would lose.
    const float turns[] = {0.0f, 90.0f, 180.0f, 270.0f, -0.0f};
    // About one draw in three comes from the fixed turns, for positions as well as angles, so a
    // position can be 270 although its range ends at 20.
    auto pick = [&](std::uniform_real_distribution<float>& d) {
        return random() % 3 == 0 ? turns[random() % 5] : d(random);
    };
    // C++ leaves the evaluation order of call arguments open, so one seed may give different
    // matrices on different compilers. No expected values are stored, so that does not matter
    // here.
    return Matrix4x4::TRS({pick(place), random() % 4 == 0 ? -0.0f : pick(place), pick(place)},
                          Quaternion::Euler(pick(angle), pick(angle), pick(angle)),
                          {scale(random), random() % 5 == 0 ? -1.0f : scale(random), scale(random)});
}

TEST(MathMatrixTest, TheAffineProductMatchesTheGeneralOneToTheBit) {
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        SCOPED_TRACE(i);
        const Matrix4x4 a = i % 7 == 0 ? Matrix4x4::identity() : RandomTrs(random);
        // Chains of products, as a hierarchy builds them, feed rounded values back in.
        const Matrix4x4 b = i % 3 == 0 ? RandomTrs(random) * RandomTrs(random) : RandomTrs(random);
        ASSERT_TRUE(a.IsFiniteAffine());
        ASSERT_TRUE(b.IsFiniteAffine());
        ExpectSameBits(Matrix4x4::MultiplyAffine(a, b), a * b);
    }
}

TEST(MathMatrixTest, OnlyFiniteMatricesWithTheAffineLastRowCountAsFiniteAffine) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int element;
        float value;
        bool finiteAffine;
    };
    const Case cases[] = {
        {0, 2.0f, true},   {12, -5.0f, true},  {3, -0.0f, true},   {0, inf, false},   {5, -inf, false},
        {10, nan, false},  {12, inf, false},   {13, nan, false},   {14, -inf, false}, {3, 0.5f, false},
        {7, nan, false},   {11, 1.0f, false},  {15, 2.0f, false},  {15, inf, false},
    };
    for (const Case& c : cases) {
        // Relies on a default matrix being finite and affine, so the one changed element decides
        // the result. Elements 3, 7, 11 and 15 are the last row: -0.0 in element 3 still equals 0
        // and passes, 0.5 does not.
        Matrix4x4 m;
        m.m[c.element] = c.value;
        EXPECT_EQ(m.IsFiniteAffine(), c.finiteAffine) << "element " << c.element << " = " << c.value;
    }
}

}  // namespace
}  // namespace engine
