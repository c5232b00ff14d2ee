/*
 * Implements the handles through which callers set up and steer tweens. A handle keeps a manager,
 * slot and generation and looks its core up again on each call, so a call on a tween that is gone
 * does nothing or returns a zero or false. Playback controls refuse a tween nested in a sequence,
 * while Kill and the setup calls do not. The Sequence methods resolve their handles and forward to
 * SequenceCore, which decides whether an item is accepted.
 */
#include "tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "tween/SequenceCore.h"
#include "tween/TweenCore.h"
#include "tween/TweenManager.h"

namespace tween {

// Null for an empty handle and for one whose tween is gone. The generation tells this tween from a
// later one in the same slot.
TweenCore* TweenRef::Core() const { return manager_ ? manager_->Resolve(slot_, generation_) : nullptr; }

bool TweenRef::IsActive() const { return Core() != nullptr; }

bool TweenRef::IsPlaying() const {
    const TweenCore* core = Core();
    // The flag alone is not enough, since Play can set it on a tween that is already complete.
    return core != nullptr && core->playing && !core->complete;
}

bool TweenRef::IsComplete() const {
    const TweenCore* core = Core();
    return core != nullptr && core->complete;
}

float TweenRef::Elapsed(bool includeLoops) const {
    const TweenCore* core = Core();
    if (core == nullptr) return 0.0f;
    // The core's elapsed time includes the delay, so it is taken off here; the result stays 0
    // while the delay runs.
    float played = std::clamp(core->elapsed - core->delay, 0.0f, core->LoopsDuration());
    if (includeLoops || core->duration <= 0.0f) return played;
    // With a duration of 2 and 5 s played, loop index 2 gives 5 - 4 = 1.
    float inLoop = played - static_cast<float>(core->currentLoop) * core->duration;
    return std::clamp(inLoop, 0.0f, core->duration);
}

float TweenRef::Duration(bool includeLoops) const {
    const TweenCore* core = Core();
    if (core == nullptr) return 0.0f;
    return includeLoops ? core->LoopsDuration() : core->duration;
}

// Nested tweens follow their sequence; controlling one directly would tear it
// out of the timeline.
static TweenCore* Controllable(TweenCore* core) {
    // A null core passes through without a warning, so only nested tweens are reported.
    if (core != nullptr && core->parent != nullptr) {
        engine::Log::Warning("tween: a tween inside a sequence is controlled through its sequence");
        return nullptr;
    }
    return core;
}

void TweenRef::Pause() {
    if (TweenCore* core = Controllable(Core())) core->playing = false;
}

void TweenRef::Play() {
    // Resumes from the current position; Restart is the call that rewinds first.
    if (TweenCore* core = Controllable(Core())) core->playing = true;
}

void TweenRef::TogglePause() {
    if (TweenCore* core = Controllable(Core())) core->playing = !core->playing;
}

void TweenRef::Kill(bool complete) {
    // Skips the nesting check on purpose of use: a nested tween may be killed alone, and its
    // sequence then passes over it.
    if (TweenCore* core = Core()) core->manager.KillCore(*core, complete);
}

void TweenRef::Complete() {
    TweenCore* core = Controllable(Core());
    if (core == nullptr) return;
    core->CompleteNow();
}

void TweenRef::Goto(float time, bool andPlay) {
    TweenCore* core = Controllable(Core());
    if (core == nullptr) return;
    // Callers count from the end of the delay, GotoTime from its beginning: delay 1 and time 2 go
    // to 3.
    core->GotoTime(core->delay + std::max(0.0f, time));
    // Callbacks run by the jump may have killed the tween, so its state is left alone in that
    // case.
    if (!core->killed) core->playing = andPlay;
}

void TweenRef::Rewind() {
    TweenCore* core = Controllable(Core());
    if (core == nullptr) return;
    core->Rewind();
    core->playing = false;
}

void TweenRef::Restart() {
    TweenCore* core = Controllable(Core());
    if (core == nullptr) return;
    core->Rewind();
    core->playing = true;
}

// Reaches only tweens of the default manager.
int TweenRef::Kill(const void* targetKey, bool complete) { return TweenManager::Default().Kill(targetKey, complete); }

template <class Self>
void TweenChain<Self>::ApplyEase(Ease ease, EaseParams params) {
    if (TweenCore* core = Core()) {
        core->ease = ease;
        core->easeParams = params;
        // Dropped so that an earlier custom function cannot override the ease chosen now.
        core->customEase = nullptr;
    }
}

template <class Self>
void TweenChain<Self>::ApplyEaseFunction(std::function<float(float)> function) {
    if (TweenCore* core = Core()) core->customEase = std::move(function);
}

template <class Self>
void TweenChain<Self>::ApplyDelay(float seconds) {
    // Set this before the tween joins a sequence, which reads its length on joining.
    if (TweenCore* core = Core()) core->delay = std::max(0.0f, seconds);
}

template <class Self>
void TweenChain<Self>::ApplyLoops(int loops, LoopType type) {
    if (TweenCore* core = Core()) {
        // Any negative count means endless and 0 means once: -5 becomes kInfiniteLoops, 0 becomes
        // 1.
        core->loops = loops < 0 ? kInfiniteLoops : std::max(1, loops);
        core->loopType = type;
    }
}

template <class Self>
void TweenChain<Self>::ApplyRelative(bool relative) {
    // Plugins use this in Startup, so it has to be set before the tween first plays.
    if (TweenCore* core = Core()) core->relative = relative;
}

template <class Self>
void TweenChain<Self>::ApplyUnscaled(bool unscaled) {
    if (TweenCore* core = Core()) core->unscaled = unscaled;
}

template <class Self>
void TweenChain<Self>::ApplyAutoKill(bool autoKill) {
    if (TweenCore* core = Core()) core->autoKill = autoKill;
}

template <class Self>
void TweenChain<Self>::ApplyTarget(Target target) {
    // Replaces key and isAlive together. A target without isAlive counts as alive forever, so a
    // new target for an object that can be destroyed needs its own check.
    if (TweenCore* core = Core()) core->target = std::move(target);
}

template <class Self>
void TweenChain<Self>::ApplyCallback(CallbackKind kind, std::function<void()> callback) {
    TweenCore* core = Core();
    if (core == nullptr) return;
    // There is one callback of each kind, and setting it again replaces the last.
    switch (kind) {
        case CallbackKind::Start: core->onStart = std::move(callback); break;
        case CallbackKind::Update: core->onUpdate = std::move(callback); break;
        case CallbackKind::StepComplete: core->onStepComplete = std::move(callback); break;
        case CallbackKind::Complete: core->onComplete = std::move(callback); break;
        case CallbackKind::Kill: core->onKill = std::move(callback); break;
    }
}

// The template bodies are in this source file, so each handle type must be instantiated here or
// its calls will not link.
template class TweenChain<Tween>;
template class TweenChain<Sequence>;

// An unchecked cast, which relies on a Sequence handle referring to a SequenceCore.
static SequenceCore* SequenceOf(TweenCore* core) { return static_cast<SequenceCore*>(core); }

Sequence& Sequence::Append(const TweenRef& tween) {
    TweenCore* child = tween.Core();
    // If either handle is dead nothing is added, yet the chain can go on.
    if (TweenCore* core = Core(); core && child) SequenceOf(core)->Append(*child);
    return *this;
}

Sequence& Sequence::Join(const TweenRef& tween) {
    TweenCore* child = tween.Core();
    if (TweenCore* core = Core(); core && child) SequenceOf(core)->Join(*child);
    return *this;
}

Sequence& Sequence::Insert(float time, const TweenRef& tween) {
    TweenCore* child = tween.Core();
    if (TweenCore* core = Core(); core && child) SequenceOf(core)->Insert(time, *child);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenCore* core = Core()) SequenceOf(core)->AppendInterval(seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (TweenCore* core = Core()) SequenceOf(core)->PrependInterval(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    // Placed at the current end; items appended later do not move it.
    if (TweenCore* core = Core()) SequenceOf(core)->AppendCallback(std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> callback) {
    // A time past the end lengthens the sequence, and a negative one counts as 0.
    if (TweenCore* core = Core()) SequenceOf(core)->InsertCallback(time, std::move(callback));
    return *this;
}

}  // namespace tween
