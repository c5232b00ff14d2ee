#pragma once

namespace tween {

// The value-specific part of a tween: reads the start value when the tween first
// plays and writes the value for a point of its progress.
class Plugin {
public:
    virtual ~Plugin() = default;
    virtual void Startup(bool relative) = 0;
    // `eased` is the eased progress, `raw` the linear one; both are 0 at the start
    // value and 1 at the end.
    virtual void Apply(float eased, float raw) = 0;
};

}  // namespace tween
