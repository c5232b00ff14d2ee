#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "render/Bounds.h"
#include "render/ColumnMath.h"

namespace render {
namespace {

using engine::Matrix4x4;
using engine::Vector3;

// Same bits, or both not a number (which payload survives is the hardware's choice).
bool Same(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Values where a reordered or fused sum would show: signed zeros, tiny and huge
// magnitudes that cancel, and non-finite ones.
float Tricky(std::mt19937& random) {
    static const float kSpecial[] = {0.0f, -0.0f, 1.0f, -1.0f, 1e-38f, -1e-39f, 3e38f, -3e38f, 1e7f, 1e-7f,
                                     std::numeric_limits<float>::infinity()};
    std::uniform_int_distribution<int> kind(0, 3);
    if (kind(random) == 0) return kSpecial[std::uniform_int_distribution<size_t>(0, std::size(kSpecial) - 1)(random)];
    return std::uniform_real_distribution<float>(-100.0f, 100.0f)(random);
}

Matrix4x4 RandomMatrix(std::mt19937& random, bool affine) {
    Matrix4x4 m;
    for (float& value : m.m) value = Tricky(random);
    if (affine) {
        m.at(3, 0) = m.at(3, 1) = m.at(3, 2) = 0.0f;
        m.at(3, 3) = 1.0f;
    }
    return m;
}

// The scalar box transform the lanes must match.
Bounds ScalarTransformed(const Bounds& box, const Matrix4x4& m) {
    Bounds out;
    out.center = m.MultiplyPoint(box.center);
    for (int row = 0; row < 3; ++row) {
        out.extents[row] = std::fabs(m.at(row, 0)) * box.extents.x + std::fabs(m.at(row, 1)) * box.extents.y +
                           std::fabs(m.at(row, 2)) * box.extents.z;
    }
    return out;
}

TEST(ColumnMath, ProductsAreBitForBitTheScalarOnes) {
    std::mt19937 random(11);
    for (int trial = 0; trial < 4000; ++trial) {
        const bool affine = trial % 2 == 0;
        const Matrix4x4 a = RandomMatrix(random, affine), b = RandomMatrix(random, affine);
        const Matrix4x4 expected = a * b;
        const Matrix4x4 got = column_math::Product(a, b);
        for (int i = 0; i < 16; ++i)
            ASSERT_TRUE(Same(got.m[i], expected.m[i])) << "trial " << trial << ", element " << i << ": " << got.m[i]
                                                       << " for " << expected.m[i];
    }
}

TEST(ColumnMath, BoxTransformsAreBitForBitTheScalarOnes) {
    std::mt19937 random(12);
    for (int trial = 0; trial < 4000; ++trial) {
        // Projective matrices too, whose points are divided by w.
        const Matrix4x4 m = RandomMatrix(random, trial % 3 != 0);
        const Bounds box{{Tricky(random), Tricky(random), Tricky(random)},
                         {std::fabs(Tricky(random)), std::fabs(Tricky(random)), std::fabs(Tricky(random))}};
        const Bounds expected = ScalarTransformed(box, m);
        const Bounds got = box.Transformed(m);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(Same(got.center[i], expected.center[i])) << "trial " << trial << ", centre " << i;
            ASSERT_TRUE(Same(got.extents[i], expected.extents[i])) << "trial " << trial << ", extent " << i;
        }
    }
}

#if defined(__SSE2__)
// The separating-axis step of culling: an axis separates only when the gap is strictly
// wider than the two half sizes, and a gap not a number separates nothing.
TEST(ColumnMath, BoxesAreApartExactlyWhenTheScalarTestSaysSo) {
    std::mt19937 random(13);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto scalarApart = [](const Vector3& c, const Vector3& e, const Vector3& oc, const Vector3& oe) {
        for (int i = 0; i < 3; ++i)
            if (std::fabs(c[i] - oc[i]) > e[i] + oe[i]) return true;
        return false;
    };
    struct Case {
        Vector3 center, extents, otherCenter, otherExtents;
    };
    std::vector<Case> cases = {
        {{2, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}},            // touching faces
        {{0, 0, -2.0001f}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}},     // just apart on z only
        {{nan, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}},          // not a number
        {{0, 0, 0}, {-0.0f, 0, 0}, {-0.0f, 0, 0}, {0, 0, 0}},    // points on signed zeros
    };
    for (int trial = 0; trial < 4000; ++trial)
        cases.push_back({{Tricky(random), Tricky(random), Tricky(random)},
                         {Tricky(random), Tricky(random), Tricky(random)},
                         {Tricky(random), Tricky(random), Tricky(random)},
                         {Tricky(random), Tricky(random), Tricky(random)}});
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        using namespace column_math;
        ASSERT_EQ(ApartOnAnAxis(Lanes(c.center), Lanes(c.extents), Lanes(c.otherCenter), Lanes(c.otherExtents)),
                  scalarApart(c.center, c.extents, c.otherCenter, c.otherExtents))
            << "case " << i;
    }
}

// The allowances and margins the view volume classifies boxes by, as the scalar sums
// give them, and the slack test beside them.
TEST(ColumnMath, ClassifyingMarginsAreBitForBitTheScalarOnes) {
    std::mt19937 random(14);
    auto randomVector = [&] { return Vector3{Tricky(random), Tricky(random), Tricky(random)}; };
    for (int trial = 0; trial < 4000; ++trial) {
        const Vector3 c = randomVector(), e = randomVector(), oc = randomVector(), oe = randomVector();
        using namespace column_math;
        float apart[4], inside[4];
        Margins(Lanes(c), Lanes(e), Lanes(oc), Lanes(oe), apart, inside);
        bool apartWithSlack = false;
        for (int i = 0; i < 3; ++i) {
            const float slack = 1e-4f * (1.0f + std::fabs(c[i]) + e[i] + std::fabs(oc[i]) + oe[i]);
            const float gap = std::fabs(c[i] - oc[i]);
            ASSERT_TRUE(Same(apart[i], gap - (e[i] + oe[i] + slack))) << "trial " << trial << ", axis " << i;
            ASSERT_TRUE(Same(inside[i], oe[i] - slack - (gap + e[i]))) << "trial " << trial << ", axis " << i;
            apartWithSlack = apartWithSlack || gap > e[i] + oe[i] + slack;
        }
        ASSERT_EQ(ApartWithSlack(Lanes(c), Lanes(e), Lanes(oc), Lanes(oe)), apartWithSlack) << "trial " << trial;
    }
}
#endif

}  // namespace
}  // namespace render
