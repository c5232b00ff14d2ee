#pragma once

#include <memory>
#include <vector>

#include "engine/Handle.h"
#include "engine/Routine.h"

namespace engine {

class Component;
class RoutineRunner;

struct RoutineEntry {
    RoutineRunner* runner = nullptr;
    Routine::Handle root;
    // The routine (or the nested one it awaits) the next resume continues, and what it
    // waits for. Both change only while the routine runs, so they are taken after each
    // run, and a pass skips what waits for another pass without reading its frame.
    Routine::Handle innermost;
    RoutineWait wait = RoutineWait::None;
    const Component* owner = nullptr;
    Handle<Component> ownerHandle;
    bool running = false;  // its code is on the stack right now
    bool stopRequested = false;
    bool finished = false;
};

// A started routine, as its starter sees it. Copies refer to the same routine; a
// handle outliving the routine (or the engine) reads as not running.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    // Ends the routine: its frame is destroyed at once, or at its next wait when the
    // routine stops itself.
    void Stop();

private:
    friend class RoutineRunner;
    explicit RoutineHandle(std::weak_ptr<RoutineEntry> entry) : entry_(std::move(entry)) {}
    std::weak_ptr<RoutineEntry> entry_;
};

// Runs routines at the points of the frame their waits name. Engine owns one.
class RoutineRunner {
public:
    RoutineRunner();
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    static RoutineRunner& Current();
    static bool InEndOfFramePass();

    // Runs the routine up to its first wait; owner (optional) ties its life to a component.
    RoutineHandle Start(Routine routine, Component* owner = nullptr);
    void Stop(RoutineEntry& entry);
    void StopOwnedBy(const Component* owner);
    void StopAll();
    size_t runningCount() const;

    void ResumeFixedStep();
    void ResumeFrame();
    void ResumeEndOfFrame();

private:
    template <class Ready>
    void ResumeWhere(bool (*waitsHere)(RoutineWait), Ready ready);
    void Resume(RoutineEntry& entry, Routine::Handle innermost);
    void Finish(RoutineEntry& entry);
    void Compact();

    std::vector<std::shared_ptr<RoutineEntry>> entries_;
    int passDepth_ = 0;
};

// The runner of the running engine, for services that own no component.
namespace Routines {
RoutineHandle Start(Routine routine);
}

}  // namespace engine
