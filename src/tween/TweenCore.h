#pragma once

#include <cstdint>
#include <functional>

#include "tween/Ease.h"
#include "tween/Target.h"
#include "tween/TweenTypes.h"

namespace tween {

class SequenceCore;
class TweenManager;

// Timeline state shared by single tweens and sequences. Everything is driven by
// position: GotoTime renders the state at a time since the tween began (delay
// included), so a sequence can place its children anywhere on its own timeline.
class TweenCore {
public:
    using Callback = std::function<void()>;

    explicit TweenCore(TweenManager& manager) : manager(manager) {}
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    virtual bool IsSequence() const { return false; }

    // Delay plus every loop; infinite for endless loops.
    float FullDuration() const;
    float LoopsDuration() const;
    // Loops that count when nested in a sequence, where endless loops run once.
    int EffectiveLoops() const;

    // Renders the state at `time` and runs the callbacks crossed on the way.
    void GotoTime(float time);
    void AdvanceBy(float dt) { GotoTime(elapsed + dt); }
    // Jumps to the end as if played through (the current loop for endless loops).
    void CompleteNow();
    // Back to the beginning without callbacks, start values restored.
    void Rewind();

    float EasedProgress(float u) const;

    TweenManager& manager;
    uint32_t slot = 0;

    float delay = 0.0f;
    float duration = 0.0f;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    EaseParams easeParams;
    std::function<float(float)> customEase;
    bool relative = false;
    bool unscaled = false;
    bool autoKill = true;
    Target target;

    Callback onStart, onUpdate, onStepComplete, onComplete, onKill;

    float elapsed = 0.0f;
    int currentLoop = 0;
    bool playing = true;
    bool started = false;
    bool complete = false;
    bool killed = false;
    SequenceCore* parent = nullptr;

protected:
    // Reads start values; false when the target is gone (the tween is then killed).
    virtual bool Startup() = 0;
    // Draws the point `position` (0..duration) of loop `loopIndex`.
    virtual bool Render(int loopIndex, float position) = 0;
    virtual void RenderStart() = 0;
    // Runs a user callback, logging what it throws; false when it killed this tween.
    bool RunCallback(const Callback& callback);

private:
    bool FireLoopCallbacks(int toLoop, bool finished);
};

}  // namespace tween
