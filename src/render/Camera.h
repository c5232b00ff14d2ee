#pragma once

#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "render/Bounds.h"

namespace render {

// Orthographic camera in the engine's frame: left-handed, y up, looking along
// its own +z. orthographicSize is half the view height in world units; the
// width follows from the aspect, which the back end sets from the viewport.
struct Camera;

// How a box meets a view volume as a whole.
enum class Overlap { Outside, Crossing, Inside };

struct Classification {
    Overlap overlap = Overlap::Crossing;
    // How far each point of the box may yet move in the camera's frame while the verdict
    // still holds for every box within it (0 when that cannot be told).
    float room = 0;
};

// A bound on how far a point p of the frame moves in the camera's frame between two
// volumes: shift + sum over j of turn[j] * |p[j]|.
struct FrameMotion {
    float shift = 0;
    engine::Vector3 turn;
};

// What a view volume takes from the camera alone. Kept while the camera stays put, it
// leaves each frame's volume only the frame's own motion to carry in.
class CameraView {
public:
    explicit CameraView(const Camera& camera);
    // Whether the camera is placed and shaped bit for bit as the one this was made from.
    bool MadeFrom(const Camera& camera) const;

    const engine::Matrix4x4& worldToCamera() const { return worldToCamera_; }
    const engine::Matrix4x4& cameraToWorld() const { return cameraToWorld_; }
    // The volume in the camera's frame.
    const Bounds& local() const { return local_; }

private:
    engine::Vector3 position_;
    engine::Quaternion rotation_;
    float orthographicSize_;
    float aspect_;
    float nearClip_;
    float farClip_;
    engine::Matrix4x4 worldToCamera_;
    engine::Matrix4x4 cameraToWorld_;
    Bounds local_;
};

// A camera's view volume prepared for many box tests in a row, in the world or in a
// rigid frame placed in the world: boxes kept in a moving frame are then tested where
// they are, and only the volume is carried into the frame.
class CullVolume {
public:
    explicit CullVolume(const Camera& camera);
    // frameToWorld must be rigid (rotation and translation only).
    CullVolume(const Camera& camera, const engine::Matrix4x4& frameToWorld);
    // With the frame's inverse, when the caller keeps it.
    CullVolume(const Camera& camera, const engine::Matrix4x4& frameToWorld, const engine::Matrix4x4& worldToFrame);
    CullVolume(const CameraView& view, const engine::Matrix4x4& frameToWorld, const engine::Matrix4x4& worldToFrame);
    // Whether a box given in the volume's frame touches it (inside or partly inside).
    bool Touches(const Bounds& box) const;
    // For a box holding many (a figure's bricks): Inside or Outside only when every box
    // within it gets that answer from Touches, with room to spare for rounding; Crossing
    // otherwise, and for a box that is not finite.
    Classification Classify(const Bounds& box) const;
    // The motion of the frame in the camera's frame from `earlier` to this volume, with
    // the faces' own motion when the lens changed.
    FrameMotion MotionSince(const CullVolume& earlier) const;

private:
    engine::Matrix4x4 frameToCamera_;
    Bounds local_;       // the volume in the camera's frame
    Bounds frameBounds_; // the volume's axis-aligned box in the frame
};

struct Camera {
    engine::Vector3 position{0, 0, -10};
    engine::Quaternion rotation = engine::Quaternion::identity();
    float orthographicSize = 5.0f;
    float aspect = 9.0f / 16.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    engine::Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    uint32_t cullingMask = 0xFFFFFFFFu;

    engine::Vector3 forward() const { return rotation * engine::Vector3::forward(); }
    engine::Vector3 up() const { return rotation * engine::Vector3::up(); }
    engine::Vector3 right() const { return rotation * engine::Vector3::right(); }
    float halfWidth() const { return orthographicSize * aspect; }

    // World to the camera's own frame (x right, y up, z forward, still left-handed).
    engine::Matrix4x4 WorldToCamera() const;
    // Camera frame to GL clip space. See the definition for the depth mapping.
    engine::Matrix4x4 Projection() const;
    engine::Matrix4x4 ViewProjection() const { return Projection() * WorldToCamera(); }

    // Whether a world box touches the view volume (inside or partly inside).
    bool Sees(const Bounds& world) const;
    bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }

    // The point on the near plane under a pixel (origin bottom left, y up) of a
    // viewport of the given size; rays from it run along forward().
    engine::Vector3 ScreenToWorldPoint(const engine::Vector2& pixel, const engine::Vector2& viewport) const;
    // Pixel position (origin bottom left) of a world point; z is its depth along forward().
    engine::Vector3 WorldToScreenPoint(const engine::Vector3& world, const engine::Vector2& viewport) const;

    bool operator==(const Camera&) const = default;
};

}  // namespace render
