/*
 * Builds the tweens that callers request from the manager. A factory wraps the getter and setter
 * in a plugin that suits the value type, then gives it to AddTweener, which stores the tween and
 * returns its handle. Punches and shakes also build a path and move it into an offset plugin, so
 * ownership runs from tween to plugin to path. Value tweens start with defaultEase, while punches,
 * shakes and delayed calls start linear whatever defaultEase says.
 */
#include <memory>

#include "tween/LerpPlugin.h"
#include "tween/OffsetPlugins.h"
#include "tween/RotationPlugins.h"
#include "tween/TweenManager.h"

namespace tween {

using engine::Color;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

template <class T>
std::unique_ptr<Plugin> Lerp(Getter<T> getter, Setter<T> setter, T end) {
    return std::make_unique<LerpPlugin<T>>(std::move(getter), std::move(setter), end);
}

}  // namespace

Tween TweenManager::To(Getter<float> getter, Setter<float> setter, float end, float duration, Target target) {
    // The ease is copied at this point, so a later change of defaultEase affects new tweens and
    // leaves this one alone.
    return AddTweener(Lerp(std::move(getter), std::move(setter), end), duration, std::move(target), defaultEase);
}

Tween TweenManager::To(Getter<Vector2> getter, Setter<Vector2> setter, Vector2 end, float duration, Target target) {
    return AddTweener(Lerp(std::move(getter), std::move(setter), end), duration, std::move(target), defaultEase);
}

Tween TweenManager::To(Getter<Vector3> getter, Setter<Vector3> setter, Vector3 end, float duration, Target target) {
    return AddTweener(Lerp(std::move(getter), std::move(setter), end), duration, std::move(target), defaultEase);
}

Tween TweenManager::To(Getter<Color> getter, Setter<Color> setter, Color end, float duration, Target target) {
    return AddTweener(Lerp(std::move(getter), std::move(setter), end), duration, std::move(target), defaultEase);
}

Tween TweenManager::To(Getter<Quaternion> getter, Setter<Quaternion> setter, Quaternion end, float duration, Target target) {
    // Rotations have their own plugin; the other To overloads share LerpPlugin through the helper
    // above.
    auto plugin = std::make_unique<QuaternionPlugin>(std::move(getter), std::move(setter), end);
    return AddTweener(std::move(plugin), duration, std::move(target), defaultEase);
}

Tween TweenManager::ToAlpha(Getter<Color> getter, Setter<Color> setter, float endAlpha, float duration, Target target) {
    // Both lambdas keep their own copy of the getter, which is why it is not moved into either.
    Getter<float> alpha = [getter] { return getter().a; };
    // Writing on top of a fresh read keeps changes that other code makes to red, green or blue
    // while the alpha is moving.
    Setter<float> write = [getter, setter](float a) { setter(getter().WithAlpha(a)); };
    return To(std::move(alpha), std::move(write), endAlpha, duration, std::move(target));
}

Tween TweenManager::ToEuler(Getter<Quaternion> getter, Setter<Quaternion> setter, Vector3 endEuler, float duration,
                            RotateMode mode, Target target) {
    auto plugin = std::make_unique<EulerPlugin>(std::move(getter), std::move(setter), endEuler, mode);
    return AddTweener(std::move(plugin), duration, std::move(target), defaultEase);
}

Tween TweenManager::Punch(Getter<Vector3> getter, Setter<Vector3> setter, Vector3 punch, float duration, int vibrato,
                          float elasticity, Target target) {
    // The path gets the duration as the caller gave it; AddTweener raises a negative one to zero
    // only for the tween itself.
    auto path = std::make_unique<PunchPath>(punch, OscillationCount(vibrato, duration), elasticity);
    auto plugin = std::make_unique<VectorOffsetPlugin>(std::move(getter), std::move(setter), std::move(path));
    return AddTweener(std::move(plugin), duration, std::move(target), Ease::Linear);
}

Tween TweenManager::PunchRotation(Getter<Quaternion> getter, Setter<Quaternion> setter, Vector3 punch, float duration,
                                  int vibrato, float elasticity, Target target) {
    auto path = std::make_unique<PunchPath>(punch, OscillationCount(vibrato, duration), elasticity);
    // Same path as Punch; only the plugin differs, applying the offsets to a rotation instead of a
    // vector.
    auto plugin = std::make_unique<RotationOffsetPlugin>(std::move(getter), std::move(setter), std::move(path));
    return AddTweener(std::move(plugin), duration, std::move(target), Ease::Linear);
}

Tween TweenManager::Shake(Getter<Vector3> getter, Setter<Vector3> setter, float duration, Vector3 strength, int vibrato,
                          float randomness, bool fadeOut, Target target) {
    // random_ is the generator that SeedShakes reseeds, so the seed belongs to the manager and is
    // not set per shake.
    auto path = std::make_unique<ShakePath>(ShakeSettings{strength, vibrato, randomness, fadeOut}, duration, random_);
    auto plugin = std::make_unique<VectorOffsetPlugin>(std::move(getter), std::move(setter), std::move(path));
    return AddTweener(std::move(plugin), duration, std::move(target), Ease::Linear);
}

Tween TweenManager::ShakeRotation(Getter<Quaternion> getter, Setter<Quaternion> setter, float duration, Vector3 strength,
                                  int vibrato, float randomness, bool fadeOut, Target target) {
    auto path = std::make_unique<ShakePath>(ShakeSettings{strength, vibrato, randomness, fadeOut}, duration, random_);
    auto plugin = std::make_unique<RotationOffsetPlugin>(std::move(getter), std::move(setter), std::move(path));
    return AddTweener(std::move(plugin), duration, std::move(target), Ease::Linear);
}

Tween TweenManager::Float(float from, float to, float duration, std::function<void(float)> onValue) {
    // There is no getter to read a start from, so `from` is passed in. Mind the order: the end
    // value comes before the start.
    auto plugin = std::make_unique<LerpPlugin<float>>(nullptr, std::move(onValue), to, from);
    return AddTweener(std::move(plugin), duration, {}, defaultEase);
}

Tween TweenManager::DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
    // The wait is the tween's duration, not its delay setting, and the callback is its OnComplete.
    // A wait of 2 fires in the first update that brings elapsed to 2, and a wait of 0 in the next
    // update. Killing the handle earlier without completing cancels the call.
    return AddTweener(nullptr, delay, {}, Ease::Linear).OnComplete(std::move(callback)).SetUpdate(ignoreTimeScale);
}

}  // namespace tween
