#pragma once

#include <functional>
#include <type_traits>

#include "tween/TweenManager.h"

// Shorthands on the default manager, the one the frame loop advances.
namespace tween {

inline Sequence NewSequence() { return TweenManager::Default().NewSequence(); }

// T comes from `end`, so lambdas can be passed for the getter and setter.
template <class T>
Tween To(std::type_identity_t<Getter<T>> getter, std::type_identity_t<Setter<T>> setter, T end, float duration,
         Target target = {}) {
    return TweenManager::Default().To(std::move(getter), std::move(setter), end, duration, std::move(target));
}

inline Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = true) {
    return TweenManager::Default().DelayedCall(delay, std::move(callback), ignoreTimeScale);
}

inline int KillTweensOf(const void* key, bool complete = false) { return TweenManager::Default().Kill(key, complete); }
inline bool IsTweening(const void* key) { return TweenManager::Default().IsTweening(key); }

namespace DOVirtual {

inline Tween Float(float from, float to, float duration, std::function<void(float)> onValue) {
    return TweenManager::Default().Float(from, to, duration, std::move(onValue));
}

inline Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = true) {
    return TweenManager::Default().DelayedCall(delay, std::move(callback), ignoreTimeScale);
}

}  // namespace DOVirtual
}  // namespace tween
