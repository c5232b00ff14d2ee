#pragma once

#include <cstdint>
#include <functional>

#include "tween/Curve.h"
#include "tween/Ease.h"
#include "tween/Target.h"
#include "tween/TweenTypes.h"

namespace tween {

class TweenCore;
class TweenManager;

// A generation-checked reference to a tween. Once the tween is killed or has
// completed (and was auto-killed), every call on the handle does nothing and the
// queries answer as for a tween that is not there. Default-constructed: none.
class TweenRef {
public:
    TweenRef() = default;
    TweenRef(TweenManager* manager, uint32_t slot, uint32_t generation)
        : manager_(manager), slot_(slot), generation_(generation) {}

    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    explicit operator bool() const { return IsActive(); }

    // Seconds played after the delay; within the current loop only when asked.
    float Elapsed(bool includeLoops = true) const;
    // Without delay; infinite for endless loops.
    float Duration(bool includeLoops = true) const;

    void Pause();
    void Play();
    void TogglePause();
    // Kills the tween; `complete` first jumps to the end and runs OnComplete.
    void Kill(bool complete = false);
    void Complete();
    // Jumps to a time after the delay, running the callbacks on the way.
    void Goto(float time, bool andPlay = false);
    // Back to the start values, paused (Rewind) or playing (Restart).
    void Rewind();
    void Restart();

    // Kills every tween of a target on the default manager; the number killed.
    static int Kill(const void* targetKey, bool complete = false);

    bool operator==(const TweenRef& other) const {
        return manager_ == other.manager_ && slot_ == other.slot_ && generation_ == other.generation_;
    }

protected:
    friend class Sequence;
    TweenCore* Core() const;

    TweenManager* manager_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

// The chained settings, returning the handle's own type so a sequence keeps its
// Append after SetLoops.
template <class Self>
class TweenChain : public TweenRef {
public:
    using TweenRef::TweenRef;

    Self& SetEase(Ease ease) {
        ApplyEase(ease, EaseParams{});
        return self();
    }
    // The number is the overshoot of back eases, the amplitude of elastic ones and
    // the flash count of flash ones.
    Self& SetEase(Ease ease, float overshootOrAmplitude, float period = 0.0f) {
        ApplyEase(ease, EaseParams::ForEase(ease, overshootOrAmplitude, period));
        return self();
    }
    Self& SetEase(const Curve& curve) {
        ApplyEaseFunction([curve](float u) { return curve.Evaluate(u); });
        return self();
    }
    Self& SetEase(std::function<float(float)> function) {
        ApplyEaseFunction(std::move(function));
        return self();
    }
    Self& SetDelay(float seconds) { ApplyDelay(seconds); return self(); }
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) { ApplyLoops(loops, type); return self(); }
    Self& SetRelative(bool relative = true) { ApplyRelative(relative); return self(); }
    // Unscaled updates ignore the engine's time scale.
    Self& SetUpdate(bool unscaled) { ApplyUnscaled(unscaled); return self(); }
    Self& SetAutoKill(bool autoKill) { ApplyAutoKill(autoKill); return self(); }
    Self& SetTarget(Target target) { ApplyTarget(std::move(target)); return self(); }
    Self& OnStart(std::function<void()> f) { ApplyCallback(CallbackKind::Start, std::move(f)); return self(); }
    Self& OnUpdate(std::function<void()> f) { ApplyCallback(CallbackKind::Update, std::move(f)); return self(); }
    Self& OnStepComplete(std::function<void()> f) { ApplyCallback(CallbackKind::StepComplete, std::move(f)); return self(); }
    Self& OnComplete(std::function<void()> f) { ApplyCallback(CallbackKind::Complete, std::move(f)); return self(); }
    Self& OnKill(std::function<void()> f) { ApplyCallback(CallbackKind::Kill, std::move(f)); return self(); }

protected:
    enum class CallbackKind { Start, Update, StepComplete, Complete, Kill };

    void ApplyEase(Ease ease, EaseParams params);
    void ApplyEaseFunction(std::function<float(float)> function);
    void ApplyDelay(float seconds);
    void ApplyLoops(int loops, LoopType type);
    void ApplyRelative(bool relative);
    void ApplyUnscaled(bool unscaled);
    void ApplyAutoKill(bool autoKill);
    void ApplyTarget(Target target);
    void ApplyCallback(CallbackKind kind, std::function<void()> callback);

private:
    Self& self() { return static_cast<Self&>(*this); }
};

class Tween : public TweenChain<Tween> {
public:
    using TweenChain<Tween>::TweenChain;
};

class Sequence : public TweenChain<Sequence> {
public:
    using TweenChain<Sequence>::TweenChain;

    operator Tween() const { return Tween(manager_, slot_, generation_); }

    // A tween may join one sequence, before either has started playing.
    Sequence& Append(const TweenRef& tween);
    Sequence& Join(const TweenRef& tween);
    Sequence& Insert(float time, const TweenRef& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float time, std::function<void()> callback);
};

}  // namespace tween
