/*
 * Keeps a timeline of child tweens and callbacks and draws it at a given position. Items can be
 * added until the sequence starts, and its duration grows to cover them. Render then turns loop
 * and position into a timeline time, and RenderSpan carries the items from the last drawn time to
 * the new one. A false return means drawing must stop at once, for instance because a child's
 * callback killed the sequence.
 */
#include "tween/SequenceCore.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "tween/TweenManager.h"

namespace tween {

// The ease bends the whole timeline on top of each child's own ease, so linear leaves the
// children's timing as set.
SequenceCore::SequenceCore(TweenManager& manager) : TweenCore(manager) { ease = Ease::Linear; }

bool SequenceCore::CanAdd(const TweenCore* child) const {
    if (started || killed) {
        engine::Log::Warning("tween: a sequence cannot change once it has started; the item is ignored");
        return false;
    }
    // Intervals and callbacks pass null, as only the checks on the sequence itself concern them.
    if (child == nullptr) return true;
    if (&child->manager != &manager) {
        engine::Log::Warning("tween: a sequence can only hold tweens of its own manager; it is ignored");
        return false;
    }
    if (child == this || child->killed || child->parent != nullptr || child->started) {
        engine::Log::Warning("tween: only a fresh, unnested, live tween can join a sequence; it is ignored");
        return false;
    }
    return true;
}

void SequenceCore::AddChild(float time, TweenCore& child) {
    if (child.loops < 0) engine::Log::Warning("tween: an endlessly looping tween in a sequence runs its loop once");
    child.parent = this;
    manager.NoteActiveChanged();
    time = std::max(0.0f, time);
    items_.push_back({time, &child, {}});
    lastInsertTime_ = time;
    // The child's length is read once, here, so changing its delay or loops after it joined does
    // not stretch the sequence. A 2 s child at time 3 in a 4 s sequence makes it 5 s.
    duration = std::max(duration, time + child.FullDuration());
}

void SequenceCore::Append(TweenCore& child) {
    if (CanAdd(&child)) AddChild(duration, child);
}

void SequenceCore::Join(TweenCore& child) {
    if (CanAdd(&child)) AddChild(lastInsertTime_, child);
}

void SequenceCore::Insert(float time, TweenCore& child) {
    if (CanAdd(&child)) AddChild(time, child);
}

void SequenceCore::AppendInterval(float interval) {
    if (!CanAdd(nullptr)) return;
    // A Join after this starts together with the interval, not after it.
    lastInsertTime_ = duration;
    duration += std::max(0.0f, interval);
}

void SequenceCore::PrependInterval(float interval) {
    if (!CanAdd(nullptr)) return;
    interval = std::max(0.0f, interval);
    for (Item& item : items_) item.time += interval;
    // Moves along with the items, so a following Join still lines up with the item placed last.
    lastInsertTime_ += interval;
    duration += interval;
}

void SequenceCore::AppendCallback(Callback callback) { InsertCallback(duration, std::move(callback)); }

void SequenceCore::InsertCallback(float time, Callback callback) {
    if (!CanAdd(nullptr)) return;
    time = std::max(0.0f, time);
    items_.push_back({time, nullptr, std::move(callback)});
    lastInsertTime_ = time;
    duration = std::max(duration, time);
}

bool SequenceCore::Startup() {
    if (target.Alive()) return true;
    manager.KillSilently(*this);
    return false;
}

bool SequenceCore::Render(int loopIndex, float position) {
    if (loopIndex != renderedLoop_ && !CrossLoopBoundary(loopIndex)) return false;
    bool backwards = loopType == LoopType::Yoyo && loopIndex % 2 == 1;
    // A backward loop mirrors the position before easing, so it retraces the same curve: with
    // duration 4, position 1 becomes 3.
    float p = backwards ? duration - position : position;
    if (duration > 0.0f) p = duration * EasedProgress(p / duration);
    if (!RenderSpan(lastPosition_, p, true)) return false;
    lastPosition_ = p;
    return true;
}

// Finishes the loop being left before the new one is drawn, so children and
// callbacks at its edge are not skipped by a large step.
bool SequenceCore::CrossLoopBoundary(int loopIndex) {
    bool forward = loopIndex > renderedLoop_;
    if (loopType == LoopType::Restart) {
        // Moving on plays out the rest of the old loop with its callbacks; the rewind to 0 that
        // follows runs none.
        if (forward && !RenderSpan(lastPosition_, duration, true)) return false;
        if (!RenderSpan(forward ? duration : lastPosition_, 0.0f, false)) return false;
        // Below zero rather than 0, or a callback at time 0 would not count as crossed in the new
        // loop.
        lastPosition_ = -1.0f;
    } else {
        bool leavingForwardLoop = renderedLoop_ % 2 == 0;
        // In a Yoyo, an even loop left forwards or an odd loop left backwards ends at the
        // timeline's end, the other two cases at 0.
        float edge = leavingForwardLoop == forward ? duration : 0.0f;
        if (!RenderSpan(lastPosition_, edge, true)) return false;
        lastPosition_ = edge;
    }
    renderedLoop_ = loopIndex;
    return true;
}

void SequenceCore::RenderStart() {
    RenderSpan(std::max(0.0f, lastPosition_), 0.0f, false);
    lastPosition_ = -1.0f;
    renderedLoop_ = 0;
}

bool SequenceCore::RenderChild(const Item& item, float to) {
    TweenCore& child = *item.tween;
    if (child.killed) return true;
    // An unreached child must not start, or it would read its start value too early. A started one
    // is still drawn when time goes back before it, clamped to its own time 0.
    if (!child.started && to < item.time) return true;
    float local = std::clamp(to - item.time, 0.0f, child.FullDuration());
    // Skipping a child that has not moved keeps a finished one from overwriting later children
    // that drive the same value.
    if (child.started && local == child.elapsed) return true;
    child.GotoTime(local);
    return !killed;
}

bool SequenceCore::RenderSpan(float from, float to, bool runCallbacks) {
    bool forward = to >= from;
    size_t count = items_.size();
    for (size_t k = 0; k < count; ++k) {
        // Going back visits items in reverse, so where two children drive one value, the one added
        // first restores its start last.
        const Item& item = items_[forward ? k : count - 1 - k];
        if (item.tween != nullptr) {
            if (!RenderChild(item, to)) return false;
            continue;
        }
        // The side being left is excluded, so a callback at 2 runs in the span 1 to 2 but not
        // again in 2 to 3.
        bool crossed = forward ? (from < item.time && item.time <= to) : (to <= item.time && item.time < from);
        if (runCallbacks && crossed && !RunCallback(item.callback)) return false;
    }
    return true;
}

}  // namespace tween
