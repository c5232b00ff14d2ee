/*
 * Pins down which of Hit, Miss and ContainsOrigin IntersectRayBox gives, first for a table of rays
 * against an upright unit cube, then for a cube turned by 45 degrees. Most of the table is about
 * the boundary: an origin on a face is a hit at distance 0 when the ray goes in and a miss when it
 * leaves, while grazing a face or touching an edge or corner is a miss.
 */
#include <gtest/gtest.h>

#include "physics/RayBoxIntersection.h"

namespace physics {
namespace {

using engine::Quaternion;
using engine::Vector3;

// Separates grazing from hitting in the table: 1e-6 below the top face is within it and must miss,
// 0.01 below is well beyond it and must hit.
constexpr float kSkin = 1e-4f;

struct RayCase {
    const char* name;
    Vector3 origin;
    Vector3 direction;
    RayBoxResult expected;
    // Compared only where a hit is expected, as is the normal.
    float distance;
    // Left zero on a hit to skip the check, as on an edge, where two faces meet.
    Vector3 normal;
};

// A unit cube at the origin, axis-aligned.
const RayCase kCases[] = {
    {"from outside onto a face", {0, 0, -3}, {0, 0, 1}, RayBoxResult::Hit, 2.5f, {0, 0, -1}},
    {"from below onto the bottom", {0.2f, -2, 0.1f}, {0, 1, 0}, RayBoxResult::Hit, 1.5f, {0, -1, 0}},
    {"pointing away", {0, 0, -3}, {0, 0, -1}, RayBoxResult::Miss, 0, {}},
    {"passing beside", {0.7f, 0, -3}, {0, 0, 1}, RayBoxResult::Miss, 0, {}},
    {"origin strictly inside", {0.1f, 0.2f, -0.3f}, {1, 0, 0}, RayBoxResult::ContainsOrigin, 0, {}},
    {"origin on a face, going in", {0, 0, -0.5f}, {0, 0, 1}, RayBoxResult::Hit, 0, {0, 0, -1}},
    {"origin on a face, going out", {0, 0, -0.5f}, {0, 0, -1}, RayBoxResult::Miss, 0, {}},
    {"origin on an edge, going in diagonally", {-0.5f, 0, -0.5f}, {0.7071068f, 0, 0.7071068f}, RayBoxResult::Hit, 0,
     {}},
    {"origin on an edge, going along one face", {-0.5f, 0, -0.5f}, {1, 0, 0}, RayBoxResult::Miss, 0, {}},
    {"origin on an edge, leaving past the corner", {-0.5f, 0, -0.5f}, {0.7071068f, 0, -0.7071068f},
     RayBoxResult::Miss, 0, {}},
    {"grazing along the top face", {-3, 0.5f, 0}, {1, 0, 0}, RayBoxResult::Miss, 0, {}},
    {"grazing a hair below the top face", {-3, 0.5f - 1e-6f, 0}, {1, 0, 0}, RayBoxResult::Miss, 0, {}},
    {"clearly below the top face", {-3, 0.49f, 0}, {1, 0, 0}, RayBoxResult::Hit, 2.5f, {-1, 0, 0}},
    {"touching an edge only", {-1, 0, 0}, {1, 1, 0}, RayBoxResult::Miss, 0, {}},
    {"touching a corner only", {-1, 0, -1}, {1, 1, 1}, RayBoxResult::Miss, 0, {}},
};

class RayBoxIntersectionTest : public testing::TestWithParam<RayCase> {};

TEST_P(RayBoxIntersectionTest, ClassifiesTheRay) {
    const RayCase& c = GetParam();
    BoxShape box = BoxShape::FromPose({}, Quaternion::identity(), {0.5f, 0.5f, 0.5f});
    RayBoxContact contact;
    // The table's directions may have any length, such as (1, 1, 1), so they are normalised here.
    ASSERT_EQ(IntersectRayBox(box, c.origin, c.direction.normalized(), kSkin, contact), c.expected);
    if (c.expected != RayBoxResult::Hit) return;
    EXPECT_NEAR(contact.distance, c.distance, 1e-5f);
    if (c.normal.sqrMagnitude() > 0) {
        EXPECT_NEAR(contact.normal.x, c.normal.x, 1e-6f);
        EXPECT_NEAR(contact.normal.y, c.normal.y, 1e-6f);
        EXPECT_NEAR(contact.normal.z, c.normal.z, 1e-6f);
    }
}

INSTANTIATE_TEST_SUITE_P(UnitCube, RayBoxIntersectionTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RayCase>& info) {
                             std::string name = info.param.name;
                             // GoogleTest allows only letters, digits and underscores here:
                             // "pointing away" becomes pointing_away. Names must still differ
                             // afterwards.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(RayBoxIntersection, RotatedBoxIsHitOnItsTurnedFace) {
    // Turned 45 degrees about y, the cube's edge points at a ray coming along -z.
    BoxShape box = BoxShape::FromPose({0, 0, 0}, Quaternion::Euler(0, 45, 0), {0.5f, 0.5f, 0.5f});
    RayBoxContact contact;
    ASSERT_EQ(IntersectRayBox(box, {0.1f, 0, -3}, {0, 0, 1}, kSkin, contact), RayBoxResult::Hit);
    // Seen from above, the turned cube covers |x| + |z| <= 0.7071, so at x = 0.1 its near face is
    // at z = -0.6071, 2.3929 from the origin.
    EXPECT_NEAR(contact.distance, 3.0f - (0.70710678f - 0.1f), 1e-5f);
    EXPECT_NEAR(std::fabs(contact.normal.x), 0.70710678f, 1e-5f);
    EXPECT_LT(contact.normal.z, 0.0f);
    // A point inside the unturned cube's corner lies outside the turned one.
    EXPECT_NE(IntersectRayBox(box, {0.45f, 0, -0.45f}, {1, 0, 0}, kSkin, contact), RayBoxResult::ContainsOrigin);
}

}  // namespace
}  // namespace physics
