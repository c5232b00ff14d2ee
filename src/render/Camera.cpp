#include "render/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "render/ColumnMath.h"

namespace render {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

Matrix4x4 Camera::WorldToCamera() const {
    Quaternion inverse = Quaternion::Inverse(rotation.normalized());
    Matrix4x4 view = Matrix4x4::TRS(Vector3::zero(), inverse, Vector3::one());
    Vector3 t = inverse * position;
    view.at(0, 3) = -t.x;
    view.at(1, 3) = -t.y;
    view.at(2, 3) = -t.z;
    return view;
}

// GL's clip space is itself left-handed (NDC z grows into the screen), so the
// camera frame maps onto it without mirroring: near → z = -1, far → z = +1.
// Matrix4x4::Ortho is the right-handed GL convention (looking down -z) and
// negates z, which is why it is not used here.
Matrix4x4 Camera::Projection() const {
    Matrix4x4 p;
    float depth = farClip - nearClip;
    p.at(0, 0) = 1.0f / halfWidth();
    p.at(1, 1) = 1.0f / orthographicSize;
    p.at(2, 2) = 2.0f / depth;
    p.at(2, 3) = -(farClip + nearClip) / depth;
    return p;
}

CullVolume::CullVolume(const Camera& camera) : CullVolume(camera, Matrix4x4::identity()) {}

// The frame's inverse is taken once per volume, never per box.
CullVolume::CullVolume(const Camera& camera, const Matrix4x4& frameToWorld)
    : CullVolume(camera, frameToWorld, frameToWorld.IsIdentity() ? frameToWorld : frameToWorld.Inverse()) {}

CullVolume::CullVolume(const Camera& camera, const Matrix4x4& frameToWorld, const Matrix4x4& worldToFrame)
    : CullVolume(CameraView(camera), frameToWorld, worldToFrame) {}

CullVolume::CullVolume(const CameraView& view, const Matrix4x4& frameToWorld, const Matrix4x4& worldToFrame)
    : frameToCamera_(view.worldToCamera()), local_(view.local()) {
    Matrix4x4 cameraToFrame = view.cameraToWorld();
    if (!frameToWorld.IsIdentity()) {
        frameToCamera_ = column_math::Product(frameToCamera_, frameToWorld);
        cameraToFrame = column_math::Product(worldToFrame, cameraToFrame);
    }
    frameBounds_ = local_.Transformed(cameraToFrame);
}

namespace {

// Bit for bit, so that a view kept for a camera is exactly the one made anew: a zero
// of the other sign is another camera here.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

CameraView::CameraView(const Camera& camera)
    : position_(camera.position),
      rotation_(camera.rotation),
      orthographicSize_(camera.orthographicSize),
      aspect_(camera.aspect),
      nearClip_(camera.nearClip),
      farClip_(camera.farClip),
      worldToCamera_(camera.WorldToCamera()),
      cameraToWorld_(Matrix4x4::TRS(camera.position, camera.rotation.normalized(), Vector3::one())) {
    local_.center = {0, 0, (camera.nearClip + camera.farClip) * 0.5f};
    local_.extents = {camera.halfWidth(), camera.orthographicSize, (camera.farClip - camera.nearClip) * 0.5f};
}

bool CameraView::MadeFrom(const Camera& camera) const {
    return SameBits(position_, camera.position) && SameBits(rotation_, camera.rotation) &&
           SameBits(orthographicSize_, camera.orthographicSize) && SameBits(aspect_, camera.aspect) &&
           SameBits(nearClip_, camera.nearClip) && SameBits(farClip_, camera.farClip);
}

bool CullVolume::Touches(const Bounds& box) const {
    // Separating axes: the camera's three axes and the frame's three. The
    // remaining edge-pair axes are skipped, which can only keep a box visible.
    // The frame's axes go first: they need no transform of the box.
#if defined(__SSE2__)
    using namespace column_math;
    if (ApartOnAnAxis(Lanes(box.center), Lanes(box.extents), Lanes(frameBounds_.center), Lanes(frameBounds_.extents)))
        return false;
    __m128 center, extents;
    TransformBoxLanes(frameToCamera_, box.center, box.extents, center, extents);
    return !ApartOnAnAxis(center, extents, Lanes(local_.center), Lanes(local_.extents));
#else
    for (int i = 0; i < 3; ++i)
        if (std::fabs(box.center[i] - frameBounds_.center[i]) > box.extents[i] + frameBounds_.extents[i])
            return false;
    Bounds local = box.Transformed(frameToCamera_);
    for (int i = 0; i < 3; ++i)
        if (std::fabs(local.center[i] - local_.center[i]) > local.extents[i] + local_.extents[i]) return false;
    return true;
#endif
}

#if !defined(__SSE2__)
namespace {

// Far more than the rounding of a box test at these magnitudes, far less than a brick.
float Slack(float boxCenter, float boxExtent, float volumeCenter, float volumeExtent) {
    return 1e-4f * (1.0f + std::fabs(boxCenter) + boxExtent + std::fabs(volumeCenter) + volumeExtent);
}

}  // namespace
#endif

// Touches finds a box outside when one of six axes separates it from the volume: a box
// separated with slack on such an axis has every box within it separated on the same
// axis. A box inside the volume's own box, with slack, has every box within it inside
// the volume, which no axis separates. Only the camera's axes stay put as the frame
// moves, so only they give room to move; half the gap is given, the rest is kept for
// the rounding of the tests to come.
Classification CullVolume::Classify(const Bounds& box) const {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(box.extents[i]) || !std::isfinite(box.center[i])) return {};
#if defined(__SSE2__)
    using namespace column_math;
    __m128 center, extents;
    TransformBoxLanes(frameToCamera_, box.center, box.extents, center, extents);
    float apart[4], inside[4];
    Margins(center, extents, Lanes(local_.center), Lanes(local_.extents), apart, inside);
    float apartBy = -1;  // the widest separation on a camera axis, beyond slack
    float insideBy = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        apartBy = std::max(apartBy, apart[i]);
        insideBy = std::min(insideBy, inside[i]);
    }
    if (apartBy > 0) return {Overlap::Outside, apartBy * 0.5f};
    if (ApartWithSlack(Lanes(box.center), Lanes(box.extents), Lanes(frameBounds_.center), Lanes(frameBounds_.extents)))
        return {Overlap::Outside, 0};
#else
    const Bounds local = box.Transformed(frameToCamera_);
    float apartBy = -1;  // the widest separation on a camera axis, beyond slack
    float insideBy = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        const float slack = Slack(local.center[i], local.extents[i], local_.center[i], local_.extents[i]);
        const float apart = std::fabs(local.center[i] - local_.center[i]);
        apartBy = std::max(apartBy, apart - (local.extents[i] + local_.extents[i] + slack));
        insideBy = std::min(insideBy, local_.extents[i] - slack - (apart + local.extents[i]));
    }
    if (apartBy > 0) return {Overlap::Outside, apartBy * 0.5f};
    for (int i = 0; i < 3; ++i) {
        const float slack = Slack(box.center[i], box.extents[i], frameBounds_.center[i], frameBounds_.extents[i]);
        if (std::fabs(box.center[i] - frameBounds_.center[i]) > box.extents[i] + frameBounds_.extents[i] + slack)
            return {Overlap::Outside, 0};
    }
#endif
    if (insideBy >= 0) return {Overlap::Inside, insideBy * 0.5f};
    return {};
}

FrameMotion CullVolume::MotionSince(const CullVolume& earlier) const {
    FrameMotion motion;
    const Matrix4x4& now = frameToCamera_;
    const Matrix4x4& then = earlier.frameToCamera_;
    for (int row = 0; row < 3; ++row) {
        motion.shift = std::max(motion.shift, std::fabs(now.at(row, 3) - then.at(row, 3)));
        for (int col = 0; col < 3; ++col)
            motion.turn[col] = std::max(motion.turn[col], std::fabs(now.at(row, col) - then.at(row, col)));
    }
    // A changed lens (a zoom) moves the volume's faces in the camera's frame; to a box
    // tested against them that is as if the box had moved as far.
    float faces = 0;
    for (int i = 0; i < 3; ++i)
        faces = std::max(faces, std::fabs(local_.center[i] - earlier.local_.center[i]) +
                                    std::fabs(local_.extents[i] - earlier.local_.extents[i]));
    motion.shift += faces;
    return motion;
}

bool Camera::Sees(const Bounds& world) const { return CullVolume(*this).Touches(world); }

Vector3 Camera::ScreenToWorldPoint(const engine::Vector2& pixel, const engine::Vector2& viewport) const {
    float x = (pixel.x / viewport.x * 2.0f - 1.0f) * halfWidth();
    float y = (pixel.y / viewport.y * 2.0f - 1.0f) * orthographicSize;
    Quaternion r = rotation.normalized();
    return position + r * Vector3{x, y, nearClip};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world, const engine::Vector2& viewport) const {
    Vector3 local = WorldToCamera().MultiplyPoint(world);
    return {(local.x / halfWidth() * 0.5f + 0.5f) * viewport.x, (local.y / orthographicSize * 0.5f + 0.5f) * viewport.y,
            local.z};
}

}  // namespace render
