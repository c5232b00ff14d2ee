/*
 * Declares two ways to tween a rotation through a getter, read in Startup, and a setter, called by
 * Apply. One works on quaternions, the other on Euler angles, which can describe more than a full
 * turn.
 */
#pragma once

#include <functional>
#include <utility>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "tween/Plugin.h"
#include "tween/TweenTypes.h"

namespace tween {

// Spherical interpolation towards a rotation; relative means "rotate further by".
class QuaternionPlugin final : public Plugin {
public:
    using Getter = std::function<engine::Quaternion()>;
    using Setter = std::function<void(engine::Quaternion)>;

    QuaternionPlugin(Getter getter, Setter setter, engine::Quaternion end)
        : getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

    void Startup(bool relative) override;
    void Apply(float eased, float raw) override;

private:
    Getter getter_;
    Setter setter_;
    engine::Quaternion start_;
    // In a relative tween this holds the extra turn until Startup makes it absolute.
    engine::Quaternion end_;
};

// Interpolates Euler angles (degrees) and writes the rotation they describe.
class EulerPlugin final : public Plugin {
public:
    using Getter = std::function<engine::Quaternion()>;
    using Setter = std::function<void(engine::Quaternion)>;

    EulerPlugin(Getter getter, Setter setter, engine::Vector3 endEuler, RotateMode mode)
        : getter_(std::move(getter)), setter_(std::move(setter)), end_(endEuler), mode_(mode) {}

    void Startup(bool relative) override;
    void Apply(float eased, float raw) override;

private:
    Getter getter_;
    Setter setter_;
    engine::Quaternion startRotation_;
    engine::Vector3 start_;
    // Startup may move these angles outside 0 to 360 degrees, which the interpolation needs to
    // turn the right way.
    engine::Vector3 end_;
    // Has no effect on a relative tween: its angles are added as given, so 720 makes two full
    // turns.
    RotateMode mode_;
};

}  // namespace tween
