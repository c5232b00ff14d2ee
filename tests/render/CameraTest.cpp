#include <gtest/gtest.h>

#include <string>

#include "render/Camera.h"

namespace render {
namespace {

using engine::Quaternion;
using engine::Vector3;

// Camera at the origin looking along +z, a view 10 high and 5 wide, depth 1..21.
Camera TestCamera() {
    Camera camera;
    camera.position = {0, 0, 0};
    camera.orthographicSize = 5;
    camera.aspect = 0.5f;
    camera.nearClip = 1;
    camera.farClip = 21;
    return camera;
}

struct CullCase {
    std::string name;
    Quaternion rotation;
    Bounds bounds;
    bool visible;
};

class CameraCulling : public ::testing::TestWithParam<CullCase> {};

TEST_P(CameraCulling, SeesBoxesTouchingTheViewVolume) {
    Camera camera = TestCamera();
    camera.rotation = GetParam().rotation;
    EXPECT_EQ(camera.Sees(GetParam().bounds), GetParam().visible);
}

const Quaternion kIdentity = Quaternion::identity();
const Quaternion kYaw90 = Quaternion::Euler(0, 90, 0);   // looks along +x
const Quaternion kRoll90 = Quaternion::Euler(0, 0, 90);  // wide axis becomes vertical
const Quaternion kRoll45 = Quaternion::Euler(0, 0, 45);

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraCulling,
    ::testing::Values(
        CullCase{"Centre", kIdentity, {{0, 0, 10}, {0.5f, 0.5f, 0.5f}}, true},
        CullCase{"PartlyInsideRightEdge", kIdentity, {{2.8f, 0, 10}, {0.5f, 0.5f, 0.5f}}, true},
        CullCase{"JustOutsideRight", kIdentity, {{3.1f, 0, 10}, {0.5f, 0.5f, 0.5f}}, false},
        CullCase{"OutsideLeft", kIdentity, {{-4, 0, 10}, {0.5f, 0.5f, 0.5f}}, false},
        CullCase{"PartlyInsideTop", kIdentity, {{0, 5.4f, 10}, {0.5f, 0.5f, 0.5f}}, true},
        CullCase{"AboveTop", kIdentity, {{0, 5.6f, 10}, {0.5f, 0.5f, 0.5f}}, false},
        CullCase{"BehindCamera", kIdentity, {{0, 0, -3}, {0.5f, 0.5f, 0.5f}}, false},
        CullCase{"CrossingNearPlane", kIdentity, {{0, 0, 0.8f}, {0.5f, 0.5f, 0.5f}}, true},
        CullCase{"BeyondFar", kIdentity, {{0, 0, 22}, {0.5f, 0.5f, 0.5f}}, false},
        CullCase{"YawedSeesAlongX", kYaw90, {{10, 0, 0}, {0.5f, 0.5f, 0.5f}}, true},
        CullCase{"YawedMissesAlongZ", kYaw90, {{0, 0, 10}, {0.5f, 0.5f, 0.5f}}, false},
        CullCase{"YawedMissesBehind", kYaw90, {{-10, 0, 0}, {0.5f, 0.5f, 0.5f}}, false},
        CullCase{"RolledSeesTallAxisSideways", kRoll90, {{4.5f, 0, 10}, {0.2f, 0.2f, 0.2f}}, true},
        CullCase{"RolledMissesOldHeight", kRoll90, {{0, 4.5f, 10}, {0.2f, 0.2f, 0.2f}}, false},
        // Inside the unrotated rectangle's corner region but outside the rolled one.
        CullCase{"Rolled45MissesOldCorner", kRoll45, {{2.4f, 4.6f, 10}, {0.1f, 0.1f, 0.1f}}, false},
        CullCase{"Rolled45SeesAlongDiagonal", kRoll45, {{-3.0f, 3.0f, 10}, {0.1f, 0.1f, 0.1f}}, true}),
    [](const auto& info) { return info.param.name; });

TEST(Camera, ProjectionMapsTheViewVolumeOntoClipSpaceWithoutMirroring) {
    Camera camera = TestCamera();
    camera.position = {1, 2, -5};
    engine::Matrix4x4 viewProjection = camera.ViewProjection();
    struct Probe {
        Vector3 world, clip;
    } probes[] = {
        {{1, 2, -4}, {0, 0, -1}},      // centre of the near plane
        {{1, 2, 16}, {0, 0, 1}},       // centre of the far plane
        {{3.5f, 2, 6}, {1, 0, 0}},     // right edge: +x stays on the right
        {{1, 7, 6}, {0, 1, 0}},        // top edge
    };
    for (const Probe& p : probes) {
        Vector3 clip = viewProjection.MultiplyPoint(p.world);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(clip[i], p.clip[i], 1e-4f) << "axis " << i;
    }
}

TEST(Camera, ScreenAndWorldPointsRoundTripUnderRotation) {
    Camera camera = TestCamera();
    camera.position = {0, 3, -10};
    camera.rotation = Quaternion::Euler(20, 30, 0);
    engine::Vector2 viewport{400, 800};
    Vector3 world = camera.ScreenToWorldPoint({100, 600}, viewport);
    Vector3 screen = camera.WorldToScreenPoint(world, viewport);
    EXPECT_NEAR(screen.x, 100, 1e-2f);
    EXPECT_NEAR(screen.y, 600, 1e-2f);
    EXPECT_NEAR(screen.z, camera.nearClip, 1e-4f);
    Vector3 centre = camera.WorldToScreenPoint(camera.position + camera.forward() * 5, viewport);
    EXPECT_NEAR(centre.x, 200, 1e-2f);
    EXPECT_NEAR(centre.y, 400, 1e-2f);
}

}  // namespace
}  // namespace render
