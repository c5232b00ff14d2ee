/*
 * Plays an offset path on top of a start value, for vectors and for rotations. Startup records the
 * start, and Apply writes that start plus the path's offset rather than adding to the current
 * value, so errors do not build up and outside changes made meanwhile are overwritten. The
 * relative flag is ignored, since the offsets are relative already.
 */
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "tween/OffsetPaths.h"
#include "tween/Plugin.h"

namespace tween {

// Adds a path's offset to the start value; the end writes the start value itself.
class VectorOffsetPlugin final : public Plugin {
public:
    VectorOffsetPlugin(std::function<engine::Vector3()> getter, std::function<void(engine::Vector3)> setter,
                       std::unique_ptr<OffsetPath> path)
        : getter_(std::move(getter)), setter_(std::move(setter)), path_(std::move(path)) {}

    void Startup(bool) override { start_ = getter_(); }
    void Apply(float eased, float raw) override {
        // The ends are judged by raw progress, because an ease may touch 0 or 1 part-way.
        if (raw >= 1.0f || raw <= 0.0f) setter_(start_);
        else setter_(start_ + path_->At(eased));
    }

private:
    std::function<engine::Vector3()> getter_;
    std::function<void(engine::Vector3)> setter_;
    // Owned here and used unchecked between the ends, so it must not be null.
    std::unique_ptr<OffsetPath> path_;
    engine::Vector3 start_;
};

// Adds a path's offset, in degrees, to the start rotation's Euler angles.
class RotationOffsetPlugin final : public Plugin {
public:
    RotationOffsetPlugin(std::function<engine::Quaternion()> getter, std::function<void(engine::Quaternion)> setter,
                         std::unique_ptr<OffsetPath> path)
        : getter_(std::move(getter)), setter_(std::move(setter)), path_(std::move(path)) {}

    void Startup(bool) override {
        start_ = getter_();
        // Offsets are added per angle, while the ends write the quaternion itself and avoid a
        // round trip through Euler angles.
        startEuler_ = start_.eulerAngles();
    }
    void Apply(float eased, float raw) override {
        if (raw >= 1.0f || raw <= 0.0f) setter_(start_);
        else setter_(engine::Quaternion::Euler(startEuler_ + path_->At(eased)));
    }

private:
    std::function<engine::Quaternion()> getter_;
    std::function<void(engine::Quaternion)> setter_;
    std::unique_ptr<OffsetPath> path_;
    engine::Quaternion start_;
    engine::Vector3 startEuler_;
};

}  // namespace tween
