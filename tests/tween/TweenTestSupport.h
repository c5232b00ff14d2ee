#pragma once

#include <memory>

#include "tween/TweenManager.h"

namespace tween::testing {

// A value with a getter/setter pair that counts writes, and a liveness flag a test
// can switch off to play a destroyed object.
struct Probe {
    float value = 0.0f;
    int writes = 0;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    Getter<float> getter() { return [this] { return value; }; }
    Setter<float> setter() {
        return [this](float v) {
            value = v;
            ++writes;
        };
    }
    Target target() {
        std::weak_ptr<bool> weak = alive;
        return Target{this, [weak] {
                          auto flag = weak.lock();
                          return flag && *flag;
                      }};
    }
};

inline void Step(TweenManager& manager, float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) manager.Update(dt, dt);
}

}  // namespace tween::testing
