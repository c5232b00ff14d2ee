/*
 * Checks the orthographic camera: which boxes it sees, how it maps points between world, clip
 * space and screen, and how culling classifies whole boxes. The tests share one small view volume
 * from TestCamera and then move or rotate it. The later tests cover CullVolume, whose verdict on a
 * box is meant to stand for everything within that box, and CameraView, from which such a volume
 * can be made in place of the camera. Random cases use fixed seeds, so a failing round or box
 * number can be run again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "render/Camera.h"

namespace render {
namespace {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

// Camera at the origin looking along +z, a view 10 high and 5 wide, depth 1..21.
Camera TestCamera() {
    Camera camera;
    camera.position = {0, 0, 0};
    // Half the view's height; the half width is this times aspect, 5 * 0.5 = 2.5.
    camera.orthographicSize = 5;
    camera.aspect = 0.5f;
    camera.nearClip = 1;
    camera.farClip = 21;
    return camera;
}

struct CullCase {
    // Becomes the suffix of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    std::string name;
    Quaternion rotation;
    // Centre, then half sizes: a box at x 2.8 with half size 0.5 starts at 2.3.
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
    // The probes follow from the camera's position: near plane at z -5 + 1 = -4, far plane at -5 +
    // 21 = 16, right edge at x 1 + 2.5 and top at y 2 + 5. The edge probes use z 6, midway in
    // depth, which must map to 0.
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
    // Same proportions as the camera's aspect, 400 / 800 = 0.5.
    engine::Vector2 viewport{400, 800};
    Vector3 world = camera.ScreenToWorldPoint({100, 600}, viewport);
    Vector3 screen = camera.WorldToScreenPoint(world, viewport);
    EXPECT_NEAR(screen.x, 100, 1e-2f);
    EXPECT_NEAR(screen.y, 600, 1e-2f);
    // A screen point without a depth is placed on the near plane, and the z of a screen point is
    // its distance in front of the camera.
    EXPECT_NEAR(screen.z, camera.nearClip, 1e-4f);
    Vector3 centre = camera.WorldToScreenPoint(camera.position + camera.forward() * 5, viewport);
    EXPECT_NEAR(centre.x, 200, 1e-2f);
    EXPECT_NEAR(centre.y, 400, 1e-2f);
}

}  // namespace
}  // namespace render

namespace render {
namespace {

// Boxes within a box, anywhere about a tilted view in a turned frame: a verdict for
// the box must be what Touches says of each box within it, now and after the frame has
// moved less than the verdict's room.
TEST(CullVolumeClassify, AVerdictForABoxHoldsForEveryBoxWithinItWhileTheFrameMovesLessThanItsRoom) {
    std::mt19937 random(11);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    Camera camera = TestCamera();
    camera.rotation = Quaternion::Euler(20, 35, 0);
    // Indexed by the numeric value of Overlap, which must therefore stay within 0 to 2.
    int seen[3] = {0, 0, 0};
    int movedWithinRoom = 0;
    for (int round = 0; round < 4000; ++round) {
        const Quaternion turn = Quaternion::Euler(0, uniform(0, 360), 0);
        const Vector3 at{uniform(-2, 2), uniform(-4, 4), uniform(-2, 2)};
        const Matrix4x4 frame = Matrix4x4::TRS(at, turn, Vector3::one());
        const CullVolume before(camera, frame);
        const CullVolume after(camera, Matrix4x4::TRS(at + Vector3{0, uniform(-0.3f, 0.3f), 0},
                                                      turn * Quaternion::Euler(0, uniform(-4, 4), 0), Vector3::one()));
        // About the view: a little beyond each of its sides.
        const Vector3 fromEye{uniform(-4, 4), uniform(-7, 7), uniform(-1, 23)};
        // Boxes are given to the volume in the frame's coordinates, so the point goes from camera
        // axes to world and then through the frame's inverse.
        const Bounds box{frame.Inverse().MultiplyPoint(camera.position + camera.rotation * fromEye),
                         {uniform(0.1f, 2), uniform(0.1f, 2), uniform(0.1f, 2)}};
        const Classification verdict = before.Classify(box);
        ++seen[static_cast<int>(verdict.overlap)];
        // Crossing promises nothing about the boxes within, which may fall on either side.
        if (verdict.overlap == Overlap::Crossing) continue;
        const FrameMotion motion = after.MotionSince(before);
        float moved = motion.shift;
        // No point of the box is further from the frame's origin along an axis than |centre| +
        // extent, so that reach scales the turn. With a shift of 0.1, one turn term of 0.02,
        // centre -3 and extent 2, moved is 0.1 + 0.02 * 5 = 0.2.
        for (int i = 0; i < 3; ++i) moved += motion.turn[i] * (std::fabs(box.center[i]) + box.extents[i]);
        const bool stillHolds = moved < verdict.room;
        movedWithinRoom += stillHolds;
        for (int n = 0; n < 20; ++n) {
            Bounds inner;
            for (int i = 0; i < 3; ++i) {
                inner.extents[i] = uniform(0, box.extents[i]);
                // The slack left for the centre keeps the inner box within the outer one: for
                // centre 3, extent 2 and inner extent 0.5 it is 1.5, so the inner box stays
                // between 1 and 5.
                const float free = box.extents[i] - inner.extents[i];
                inner.center[i] = box.center[i] + uniform(-free, free);
            }
            const bool inside = verdict.overlap == Overlap::Inside;
            ASSERT_EQ(before.Touches(inner), inside) << "round " << round;
            if (stillHolds) {
                ASSERT_EQ(after.Touches(inner), inside) << "round " << round << ", after moving";
            }
        }
    }
    // Without these floors the loop could pass while hardly testing a verdict, or hardly ever
    // reaching the check after moving.
    EXPECT_GT(seen[static_cast<int>(Overlap::Inside)], 200);
    EXPECT_GT(seen[static_cast<int>(Overlap::Outside)], 200);
    EXPECT_GT(seen[static_cast<int>(Overlap::Crossing)], 200);
    EXPECT_GT(movedWithinRoom, 200);
}

// A view is kept only for the very camera it was made from, down to a zero's sign, and
// a volume made from it is the one made from the camera.
TEST(CameraView, IsMadeFromOnlyTheCameraItWasMadeFrom) {
    Camera camera = TestCamera();
    camera.rotation = Quaternion::Euler(20, 35, 0);
    const CameraView view(camera);
    EXPECT_TRUE(view.MadeFrom(camera));
    struct Change {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*apply)(Camera&);
    };
    // Each entry alters one thing on a fresh copy. The sign of zero needs its own entry because
    // 0.0f == -0.0f holds, so an ordinary float comparison would call the two cameras equal.
    const Change changes[] = {
        {"position", [](Camera& c) { c.position.y += 1e-3f; }},
        {"a zero's sign", [](Camera& c) { c.position.x = -0.0f; }},
        {"rotation", [](Camera& c) { c.rotation = Quaternion::Euler(20, 36, 0); }},
        {"size", [](Camera& c) { c.orthographicSize += 0.01f; }},
        {"aspect", [](Camera& c) { c.aspect = 0.6f; }},
        {"near plane", [](Camera& c) { c.nearClip = 2; }},
        {"far plane", [](Camera& c) { c.farClip = 30; }},
    };
    for (const Change& change : changes) {
        Camera changed = camera;
        change.apply(changed);
        EXPECT_FALSE(view.MadeFrom(changed)) << change.what;
    }
    Camera recoloured = camera;
    recoloured.backgroundColor = engine::Color::white();
    recoloured.cullingMask = 1;
    EXPECT_TRUE(view.MadeFrom(recoloured)) << "what culling does not read";

    const Matrix4x4 frame = Matrix4x4::TRS({1, -2, 0.5f}, Quaternion::Euler(0, 70, 0), Vector3::one());
    const CullVolume fromCamera(camera, frame, frame.Inverse());
    const CullVolume fromView(view, frame, frame.Inverse());
    std::mt19937 random(5);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    for (int i = 0; i < 500; ++i) {
        const Bounds box{{uniform(-8, 8), uniform(-8, 8), uniform(-4, 24)}, {uniform(0, 2), uniform(0, 2), uniform(0, 2)}};
        ASSERT_EQ(fromView.Touches(box), fromCamera.Touches(box)) << "box " << i;
        const Classification a = fromView.Classify(box), b = fromCamera.Classify(box);
        ASSERT_EQ(a.overlap, b.overlap) << "box " << i;
        // Exact equality on purpose: a volume from the view must carry the same numbers as one
        // from the camera, not merely close ones.
        ASSERT_EQ(a.room, b.room) << "box " << i;
    }
}

TEST(CullVolumeClassify, ABoxThatIsNotFiniteIsNeverDecidedAsAWhole) {
    // Crossing is the one verdict that settles nothing for the boxes within, so it is the answer
    // wherever a size or place is not finite, even for a centre infinitely far to the side. The
    // two finite boxes at the end show that this volume does decide ordinary ones.
    const CullVolume volume(TestCamera());
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const Bounds& box : {Bounds{{nan, 0, 5}, {1, 1, 1}}, Bounds{{0, 0, 5}, {inf, 1, 1}},
                              Bounds{{inf, 0, 5}, {1, 1, 1}}, Bounds{{0, 0, 5}, {1, nan, 1}}}) {
        EXPECT_EQ(volume.Classify(box).overlap, Overlap::Crossing);
    }
    EXPECT_EQ(volume.Classify({{0, 0, 5}, {0.5f, 0.5f, 0.5f}}).overlap, Overlap::Inside);
    EXPECT_EQ(volume.Classify({{0, 40, 5}, {0.5f, 0.5f, 0.5f}}).overlap, Overlap::Outside);
}

}  // namespace
}  // namespace render
