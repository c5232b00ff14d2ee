#pragma once

#include <functional>

namespace tween {

// What a tween animates: `key` identifies it for killing by target, `isAlive` says
// whether it still exists. A tween whose target is no longer alive is killed before
// its setter could touch freed memory.
struct Target {
    const void* key = nullptr;
    std::function<bool()> isAlive;

    bool Alive() const { return !isAlive || isAlive(); }
};

}  // namespace tween
