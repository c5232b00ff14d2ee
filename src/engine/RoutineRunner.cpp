/*
 * Runs coroutines from a list of entries, resuming each in the part of the frame its wait belongs
 * to. A co_await passes through await_transform, which records the kind of wait and its counters
 * or deadline in the promise. Resume then copies the innermost routine's wait into the entry,
 * where the frame, fixed-step and end-of-frame passes look for it. Awaited routines form a chain
 * of child and parent handles that Resume walks down and back up. Finished entries stay listed
 * until Compact runs outside a pass, so routines may start and stop others during one.
 */
#include "engine/RoutineRunner.h"

#include <algorithm>
#include <string>

#include "engine/Assert.h"
#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {
namespace {

RoutineRunner* current = nullptr;
bool inEndOfFramePass = false;

// Timed waits compare sums of float deltas; this keeps "exactly t seconds" from
// slipping a frame to rounding.
constexpr double kTimeTolerance = 1e-6;

// The bottom of the await chain holds the wait that everything above it depends on.
Routine::Handle Innermost(Routine::Handle h) {
    while (h.promise().child) h = h.promise().child;
    return h;
}

void LogRoutineException(const std::exception_ptr& error, const char* where) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Exception(std::string("routine ") + where + " threw: " + e.what());
    } catch (...) {
        Log::Exception(std::string("routine ") + where + " threw a non-standard exception");
    }
}

// The waits the pass after Update ends.
bool IsFrameWait(RoutineWait wait) {
    switch (wait) {
        case RoutineWait::NextFrame:
        case RoutineWait::ScaledTime:
        case RoutineWait::RealTime:
        case RoutineWait::Until:
        case RoutineWait::While: return true;
        default: return false;
    }
}

// Whether a frame-phase wait is over; a predicate that throws ends the routine.
bool FrameWaitOver(Routine::promise_type& p, bool& failed) {
    // A frame wait cannot end in the frame it began, so even Seconds of 0 lasts until a later
    // frame.
    if (Time::frameCount() <= p.frame) return false;
    switch (p.wait) {
        case RoutineWait::NextFrame: return true;
        // With until at 2.0, a clock at 1.9999995 counts as there, being short by less than the
        // tolerance.
        case RoutineWait::ScaledTime: return Time::timeAsDouble() + kTimeTolerance >= p.until;
        case RoutineWait::RealTime: return Time::realtimeSinceStartup() + kTimeTolerance >= p.until;
        case RoutineWait::Until:
        case RoutineWait::While:
            try {
                // One comparison serves both kinds: Until ends on true, While on false.
                return p.predicate() == (p.wait == RoutineWait::Until);
            } catch (...) {
                LogRoutineException(std::current_exception(), "wait condition");
                failed = true;
                return false;
            }
        default: return false;
    }
}

}  // namespace

// Stamps the wait with the present counters, which the passes later compare to tell whether a new
// frame or fixed step has come.
void Routine::promise_type::Await(RoutineWait kind) {
    wait = kind;
    frame = Time::frameCount();
    fixedStep = Time::fixedStepCount();
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    Await(RoutineWait::NextFrame);
    return {};
}

// The pass accepts a frame count equal to the stamp, so a wait begun during Update in frame 7 ends
// at the end of frame 7. Begun inside the pass, it is stamped 8.
std::suspend_always Routine::promise_type::await_transform(EndOfFrame) {
    Await(RoutineWait::EndOfFrame);
    // Awaited during the end-of-frame pass itself, it means the next frame's end.
    if (RoutineRunner::InEndOfFramePass()) ++frame;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFixedStep) {
    Await(RoutineWait::FixedStep);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Seconds wait) {
    Await(RoutineWait::ScaledTime);
    until = Time::timeAsDouble() + wait.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(RealSeconds wait) {
    Await(RoutineWait::RealTime);
    until = Time::realtimeSinceStartup() + wait.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil wait) {
    ENGINE_ASSERT(static_cast<bool>(wait.predicate), "WaitUntil needs a condition to wait for");
    Await(RoutineWait::Until);
    predicate = std::move(wait.predicate);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitWhile wait) {
    ENGINE_ASSERT(static_cast<bool>(wait.predicate), "WaitWhile needs a condition to wait on");
    Await(RoutineWait::While);
    predicate = std::move(wait.predicate);
    return {};
}

// Takes ownership of the nested frame, which this promise's destructor then destroys. The nested
// routine does not run here: Resume starts it once the awaiting one has suspended.
std::suspend_always Routine::promise_type::await_transform(Routine&& nested) {
    ENGINE_ASSERT(nested.valid(), "awaited an empty Routine (moved from or already started)");
    Await(RoutineWait::Child);
    child = nested.Release();
    child.promise().parent = std::coroutine_handle<promise_type>::from_promise(*this);
    return {};
}

// A handle whose entry is gone reads as not running, and so does a routine that was asked to stop
// but is still on the stack.
bool RoutineHandle::IsRunning() const {
    auto entry = entry_.lock();
    return entry && !entry->finished && !entry->stopRequested;
}

void RoutineHandle::Stop() {
    if (auto entry = entry_.lock()) entry->runner->Stop(*entry);
}

RoutineRunner::RoutineRunner() {
    ENGINE_ASSERT(current == nullptr, "only one routine runner (one Engine) may exist at a time");
    current = this;
}

RoutineRunner::~RoutineRunner() {
    StopAll();
    entries_.clear();
    // Cleared last, so destructors run while the routine frames are torn down can still reach the
    // runner.
    current = nullptr;
}

RoutineRunner& RoutineRunner::Current() {
    ENGINE_ASSERT(current != nullptr, "no Engine is running, so no routine can start");
    return *current;
}

bool RoutineRunner::InEndOfFramePass() { return inEndOfFramePass; }

// The routine runs up to its first wait before this returns, so one that never waits is already
// finished when the caller gets its handle.
RoutineHandle RoutineRunner::Start(Routine routine, Component* owner) {
    ENGINE_ASSERT(routine.valid(), "started an empty Routine (moved from or already started)");
    auto entry = std::make_shared<RoutineEntry>();
    entry->runner = this;
    entry->root = routine.Release();
    entry->owner = owner;
    // Both forms of the owner are kept because a null handle alone cannot tell a routine without
    // an owner from one whose owner was destroyed.
    entry->ownerHandle = owner;
    if (owner) owner->mayOwnRoutines_ = true;
    entries_.push_back(entry);
    Resume(*entry, entry->root);
    RoutineHandle handle(entry);
    if (passDepth_ == 0) Compact();
    return handle;
}

void RoutineRunner::Finish(RoutineEntry& entry) {
    // Destroying the root takes the whole chain with it, as each promise destroys its child.
    if (entry.root) entry.root.destroy();
    entry.root = {};
    entry.innermost = {};
    entry.wait = RoutineWait::None;
    entry.finished = true;
}

void RoutineRunner::Stop(RoutineEntry& entry) {
    if (entry.finished) return;
    entry.stopRequested = true;
    // A routine stopping itself still has its frame on the stack; Resume ends it.
    if (!entry.running) Finish(entry);
}

void RoutineRunner::StopOwnedBy(const Component* owner) {
    if (owner) {
        if (!owner->mayOwnRoutines_) return;
        // Each routine it owns is finished below or ends at its next wait; one started
        // meanwhile (by a frame's destructor) raises the flag again.
        owner->mayOwnRoutines_ = false;
    }
    // The size is read again on each turn because destroying a frame can run destructors that
    // start routines and change the list.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i]->owner == owner) Stop(*entries_[i]);
    }
}

void RoutineRunner::StopAll() {
    for (size_t i = 0; i < entries_.size(); ++i) Stop(*entries_[i]);
}

size_t RoutineRunner::runningCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) {
        return !e->finished && !e->stopRequested;
    }));
}

// Drives the chain until a routine suspends on something other than a child, the root ends or a
// stop is requested. If A awaits B and B awaits NextFrame, A suspends, B runs and suspends, and B
// becomes the innermost. When B later ends, its frame is destroyed and A goes on within the same
// call.
void RoutineRunner::Resume(RoutineEntry& entry, Routine::Handle h) {
    bool wasRunning = entry.running;
    entry.running = true;
    h.resume();
    while (!entry.stopRequested) {
        auto& p = h.promise();
        if (h.done()) {
            // The exception is not rethrown into the parent, which goes on as if the child had
            // ended normally.
            if (p.exception) LogRoutineException(p.exception, "body");
            if (h == entry.root) break;
            Routine::Handle parent = p.parent;
            // The link is cleared before the frame is destroyed, or the parent's destructor would
            // destroy it a second time.
            parent.promise().child = {};
            h.destroy();
            h = parent;
            h.resume();
            continue;
        }
        if (p.wait == RoutineWait::Child && p.child && !p.child.done()) {
            h = p.child;
            h.resume();
            continue;
        }
        break;
    }
    entry.running = wasRunning;
    // The coroutine is suspended by now, so a stop requested from inside its own body can destroy
    // the frame.
    if (entry.stopRequested || entry.root.done()) {
        Finish(entry);
        return;
    }
    // Caching the innermost routine and its wait lets the passes test an entry without walking its
    // chain.
    entry.innermost = Innermost(entry.root);
    entry.wait = entry.innermost.promise().wait;
}

template <class Ready>
void RoutineRunner::ResumeWhere(bool (*waitsHere)(RoutineWait), Ready ready) {
    ++passDepth_;
    // Entries leave the list only in Compact, never during a pass, so the list keeps
    // each one alive while its routine runs, even when a start grows the list.
    for (size_t i = 0, n = entries_.size(); i < n; ++i) {
        // n was fixed before the loop, so routines started during this pass are not visited by it.
        // The raw pointer survives a growing list, since only the shared pointers move.
        RoutineEntry* entry = entries_[i].get();
        // A routine already on the stack must not be resumed again, which would be undefined
        // behaviour.
        if (entry->finished || entry->running) continue;
        if (entry->owner && !entry->ownerHandle) {
            Stop(*entry);
            continue;
        }
        if (!waitsHere(entry->wait)) continue;
        Routine::Handle inner = entry->innermost;
        bool failed = false;
        bool go = ready(inner.promise(), failed);
        if (failed) {
            Stop(*entry);
        } else if (go) {
            Resume(*entry, inner);
        }
    }
    --passDepth_;
    if (passDepth_ == 0) Compact();
}

void RoutineRunner::ResumeFixedStep() {
    // The strict comparison makes a wait begun in one fixed step end in a later one.
    ResumeWhere([](RoutineWait wait) { return wait == RoutineWait::FixedStep; },
                [](Routine::promise_type& p, bool&) { return Time::fixedStepCount() > p.fixedStep; });
}

void RoutineRunner::ResumeFrame() { ResumeWhere(IsFrameWait, FrameWaitOver); }

void RoutineRunner::ResumeEndOfFrame() {
    // Tells await_transform that an EndOfFrame awaited from here on belongs to the next frame;
    // without it, that wait would already count as over.
    inEndOfFramePass = true;
    ResumeWhere([](RoutineWait wait) { return wait == RoutineWait::EndOfFrame; },
                [](Routine::promise_type& p, bool&) { return Time::frameCount() >= p.frame; });
    inEndOfFramePass = false;
}

void RoutineRunner::Compact() {
    std::erase_if(entries_, [](const auto& e) { return e->finished; });
}

RoutineHandle Routines::Start(Routine routine) { return RoutineRunner::Current().Start(std::move(routine)); }

}  // namespace engine
