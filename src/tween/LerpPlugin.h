/*
 * Tweens a value of type T along a straight line. Startup settles both ends once, and Apply then
 * turns eased progress into a value for the setter, so Startup has to run first.
 */
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "tween/Plugin.h"

namespace tween {

// Straight interpolation for values with + - and * float (float, vectors, colours).
template <class T>
class LerpPlugin final : public Plugin {
public:
    LerpPlugin(std::function<T()> getter, std::function<void(T)> setter, T end, std::optional<T> fixedStart = std::nullopt)
        : getter_(std::move(getter)), setter_(std::move(setter)), fixedStart_(fixedStart), end_(end) {}

    void Startup(bool relative) override {
        start_ = fixedStart_ ? *fixedStart_ : getter_();
        // Turns an offset into an absolute end: start 3 and end 2 give 5. A second relative call
        // would add the start again.
        if (relative) end_ = start_ + end_;
    }

    void Apply(float eased, float) override {
        // Exact ends are written as stored, free of blend rounding; eased values outside 0 to 1
        // extrapolate.
        if (eased == 1.0f) setter_(end_);
        else if (eased == 0.0f) setter_(start_);
        else setter_(start_ + (end_ - start_) * eased);
    }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    std::optional<T> fixedStart_;
    T start_{};
    T end_{};
};

}  // namespace tween
