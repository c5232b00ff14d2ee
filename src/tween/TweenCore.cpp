/*
 * Turns a position on a tween's timeline into rendered state and callbacks. Ordinary steps and
 * completion both go through GotoTime, which starts the tween once the delay has passed, picks the
 * loop and the place in it, renders, and then runs the update, step and completion callbacks in
 * that order. A tween can be killed on the way, so the stages report whether to go on and a false
 * result ends the step.
 */
#include "tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "engine/Log.h"
#include "tween/TweenManager.h"

namespace tween {

namespace {
// A huge step over a very short looping tween must not turn into millions of calls.
constexpr int kMaxStepCallbacksPerUpdate = 64;
}  // namespace

int TweenCore::EffectiveLoops() const {
    // An endless tween inside a sequence counts as one loop, because an infinite child would leave
    // the sequence without an end.
    if (loops < 0) return parent ? 1 : kInfiniteLoops;
    return std::max(1, loops);
}

float TweenCore::LoopsDuration() const {
    int count = EffectiveLoops();
    if (count < 0) return duration > 0.0f ? std::numeric_limits<float>::infinity() : 0.0f;
    return duration * static_cast<float>(count);
}

float TweenCore::FullDuration() const { return delay + LoopsDuration(); }

float TweenCore::EasedProgress(float u) const {
    if (customEase) return customEase(u);
    return Evaluate(ease, u, easeParams);
}

bool TweenCore::RunCallback(const Callback& callback) {
    if (!callback) return !killed;
    try {
        callback();
    } catch (const std::exception& e) {
        engine::Log::Exception(std::string("tween callback threw: ") + e.what());
    } catch (...) {
        engine::Log::Exception("tween callback threw a non-standard exception");
    }
    return !killed;
}

bool TweenCore::FireLoopCallbacks(int toLoop, bool finished) {
    // Jumping from loop 0 to the end of a 3-loop tween crosses 2 loop borders plus the finish, so
    // 3 calls; moving backwards gives 0.
    int crossed = std::max(0, toLoop - currentLoop) + (finished && !complete ? 1 : 0);
    currentLoop = toLoop;
    crossed = std::min(crossed, kMaxStepCallbacksPerUpdate);
    for (int i = 0; i < crossed; ++i)
        if (!RunCallback(onStepComplete)) return false;
    return true;
}

void TweenCore::GotoTime(float time) {
    if (killed) return;
    elapsed = std::max(0.0f, time);
    if (elapsed < delay) {
        // Only reachable backwards once started (a rewind or a sequence going back).
        if (started) RenderStart();
        currentLoop = 0;
        complete = false;
        return;
    }
    if (!started) {
        started = true;
        if (!Startup()) return;
        if (!RunCallback(onStart)) return;
    }
    float t = elapsed - delay;
    int loopCount = EffectiveLoops();
    int loopIndex = 0;
    float position = duration;
    bool finished = false;
    if (duration <= 0.0f) {
        loopIndex = std::max(0, loopCount - 1);
        finished = true;
    } else if (loopCount > 0 && t >= duration * static_cast<float>(loopCount)) {
        loopIndex = loopCount - 1;
        finished = true;
    } else {
        // With a duration of 2 and t at 5, this gives loop 2 and position 1.
        loopIndex = static_cast<int>(std::floor(t / duration));
        position = t - static_cast<float>(loopIndex) * duration;
    }
    if (!Render(loopIndex, position)) return;
    if (!RunCallback(onUpdate)) return;
    if (!FireLoopCallbacks(loopIndex, finished)) return;
    if (!finished) {
        complete = false;
        return;
    }
    // A tween kept at its end renders again but does not run onComplete twice.
    if (complete) return;
    complete = true;
    if (!RunCallback(onComplete)) return;
    if (autoKill && parent == nullptr) manager.KillCore(*this, false);
}

void TweenCore::CompleteNow() {
    if (killed || complete) return;
    // An endless tween has no end to jump to, so it becomes finite for good: in loop 3 it gets 4
    // loops.
    if (loops < 0) loops = currentLoop + 1;
    GotoTime(FullDuration());
}

void TweenCore::Rewind() {
    if (killed) return;
    if (started) RenderStart();
    elapsed = 0.0f;
    currentLoop = 0;
    complete = false;
}

}  // namespace tween
