#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "tween/OffsetPaths.h"
#include "tween/Plugin.h"
#include "tween/ShakeRandom.h"
#include "tween/Tween.h"

namespace tween {

class TweenCore;

template <class T>
using Getter = std::function<T()>;
template <class T>
using Setter = std::function<void(T)>;

// Owns and advances tweens. The frame loop calls Update once per frame on the
// default instance; tests make their own. New tweens play from the next Update.
// Killed tweens are freed only between updates, so a callback may kill or create
// any tween, its own included.
class TweenManager {
public:
    explicit TweenManager(uint64_t shakeSeed = 0x5EEDu);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    static TweenManager& Default();

    void Update(float scaledDt, float unscaledDt);

    Tween To(Getter<float> getter, Setter<float> setter, float end, float duration, Target target = {});
    Tween To(Getter<engine::Vector2> getter, Setter<engine::Vector2> setter, engine::Vector2 end, float duration, Target target = {});
    Tween To(Getter<engine::Vector3> getter, Setter<engine::Vector3> setter, engine::Vector3 end, float duration, Target target = {});
    Tween To(Getter<engine::Color> getter, Setter<engine::Color> setter, engine::Color end, float duration, Target target = {});
    Tween To(Getter<engine::Quaternion> getter, Setter<engine::Quaternion> setter, engine::Quaternion end, float duration, Target target = {});
    // Only the alpha moves; the colour is read again at every step.
    Tween ToAlpha(Getter<engine::Color> getter, Setter<engine::Color> setter, float endAlpha, float duration, Target target = {});
    Tween ToEuler(Getter<engine::Quaternion> getter, Setter<engine::Quaternion> setter, engine::Vector3 endEuler, float duration,
                  RotateMode mode = RotateMode::Fast, Target target = {});

    Tween Punch(Getter<engine::Vector3> getter, Setter<engine::Vector3> setter, engine::Vector3 punch, float duration,
                int vibrato = 10, float elasticity = 1.0f, Target target = {});
    // `punch` is in Euler degrees.
    Tween PunchRotation(Getter<engine::Quaternion> getter, Setter<engine::Quaternion> setter, engine::Vector3 punch,
                        float duration, int vibrato = 10, float elasticity = 1.0f, Target target = {});
    Tween Shake(Getter<engine::Vector3> getter, Setter<engine::Vector3> setter, float duration, engine::Vector3 strength,
                int vibrato = 10, float randomness = 90.0f, bool fadeOut = true, Target target = {});
    Tween ShakeRotation(Getter<engine::Quaternion> getter, Setter<engine::Quaternion> setter, float duration,
                        engine::Vector3 strength, int vibrato = 10, float randomness = 90.0f, bool fadeOut = true,
                        Target target = {});

    // A value with no owner: `onValue` receives it at every step.
    Tween Float(float from, float to, float duration, std::function<void(float)> onValue);
    Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = true);
    Sequence NewSequence();

    // Kills every tween (nested ones included) whose target key is `key`.
    int Kill(const void* key, bool complete = false);
    void KillAll(bool complete = false);
    bool IsTweening(const void* key) const;
    // Live tweens outside sequences.
    int ActiveCount() const;

    void SeedShakes(uint64_t seed) { random_.Seed(seed); }

    // The ease of new single tweens (sequences start linear).
    Ease defaultEase = Ease::OutQuad;

    // Used by handles and by the tweens themselves.
    TweenCore* Resolve(uint32_t slot, uint32_t generation) const;
    void KillCore(TweenCore& core, bool complete);
    // For a dead target: no callback runs, since they would likely touch it.
    void KillSilently(TweenCore& core);
    // A tween left the top level (killed, or nested in a sequence): the next collection
    // walks the active list for it.
    void NoteActiveChanged() { activeChanged_ = true; }

private:
    template <class Core>
    std::pair<Core*, uint32_t> Add(std::unique_ptr<Core> core);
    Tween AddTweener(std::unique_ptr<Plugin> plugin, float duration, Target target, Ease ease);
    void MarkKilled(TweenCore& core, bool runOnKill);
    void Free(uint32_t slot);
    void Collect();

    std::vector<std::unique_ptr<TweenCore>> slots_;
    std::vector<uint32_t> generations_;
    std::vector<uint32_t> freeSlots_;
    std::vector<uint32_t> active_;
    std::vector<uint32_t> pendingFree_;
    ShakeRandom random_;
    bool updating_ = false;
    bool activeChanged_ = false;
};

}  // namespace tween
