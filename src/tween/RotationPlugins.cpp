/*
 * Blends rotations along the arc between two quaternions, or angle by angle in degrees. Startup
 * settles the end against the start it reads, and Apply relies on both.
 */
#include "tween/RotationPlugins.h"

#include "engine/math/Mathf.h"

namespace tween {

using engine::Quaternion;
using engine::Vector3;

void QuaternionPlugin::Startup(bool relative) {
    start_ = getter_();
    if (relative) end_ = start_ * end_;
}

void QuaternionPlugin::Apply(float eased, float) {
    if (eased == 1.0f) setter_(end_);
    else if (eased == 0.0f) setter_(start_);
    else setter_(Quaternion::SlerpUnclamped(start_, end_, eased).normalized());
}

void EulerPlugin::Startup(bool relative) {
    startRotation_ = getter_();
    start_ = startRotation_.eulerAngles();
    if (relative) {
        end_ = start_ + end_;
    } else if (mode_ == RotateMode::Fast) {
        // Takes the short way round on each axis: 350 to 10 becomes 350 to 370, a turn of 20
        // degrees.
        for (int axis = 0; axis < 3; ++axis) end_[axis] = start_[axis] + engine::Mathf::DeltaAngle(start_[axis], end_[axis]);
    }
}

void EulerPlugin::Apply(float eased, float) {
    // Writes the rotation as it was read, since its Euler angles may not rebuild it exactly.
    if (eased == 0.0f) setter_(startRotation_);
    else setter_(Quaternion::Euler(Vector3::LerpUnclamped(start_, end_, eased)));
}

}  // namespace tween
