/*
 * Runs coroutine routines against a simulated frame loop and checks when each kind of wait
 * resumes, how nested routines pass control back, and what ends a routine early. A test starts a
 * routine, moves time on with Tick, RunFrames or RunSeconds, and reads what the body wrote through
 * pointers to the test's locals or to a component. Those targets have to outlive the routine. Most
 * bodies take their data as parameters because a coroutine frame keeps copies of its parameters
 * but not of a lambda's captures.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/RoutineRunner.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

// Sets a flag when the routine's frame is destroyed, finished or not.
struct FrameGuard {
    bool* destroyed;
    ~FrameGuard() { *destroyed = true; }
};

Routine CountAfter(Seconds wait, int* done) {
    co_await wait;
    ++*done;
}

Routine CountAfterReal(RealSeconds wait, int* done) {
    co_await wait;
    ++*done;
}

Routine Steps(std::vector<std::string>* log) {
    log->push_back("begin");
    co_await NextFrame{};
    log->push_back("frame " + std::to_string(Time::frameCount()));
    co_await NextFixedStep{};
    log->push_back("fixed");
    co_await EndOfFrame{};
    log->push_back("end of frame " + std::to_string(Time::frameCount()));
}

class RoutineTest : public TestWorld {};

TEST_F(RoutineTest, ARoutineRunsToItsFirstWaitAtOnceThenFollowsTheFrame) {
    std::vector<std::string> log;
    RoutineHandle handle = Routines::Start(Steps(&log));
    EXPECT_EQ(log, std::vector<std::string>{"begin"});
    Tick(0.02);
    Tick(0.02);
    // Two frames are enough for three waits, since a fixed-step wait and the end-of-frame wait
    // after it can both be met in one frame.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "frame 1", "fixed", "end of frame 2"}));
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(RoutineTest, ScaledWaitsStopWithTimeScaleZeroAndRealWaitsDoNot) {
    struct Case {
        float timeScale;
        double seconds;
        int framesOfTenthSecond;
        bool scaledDone;
        bool realDone;
    };
    // A scaled wait gains timeScale times 0.1 a frame. At scale 0.5, five frames bring 0.25 of the
    // 0.5 seconds and ten bring all of it; at scale 2, three frames bring 0.6 while real time
    // stands at 0.3. Reaching the length exactly counts as done.
    const Case cases[] = {
        {1.0f, 0.5, 4, false, false},
        {1.0f, 0.5, 5, true, true},
        {0.0f, 0.5, 50, false, true},
        {0.5f, 0.5, 5, false, true},
        {0.5f, 0.5, 10, true, true},
        {2.0f, 0.5, 3, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << ", frames " << c.framesOfTenthSecond);
        // Each case gets a new world, so no time, scale or waiting routine carries over. The
        // fixture's own TearDown then pairs with the last SetUp made here.
        TearDown();
        SetUp();
        Time::SetTimeScale(c.timeScale);
        int scaled = 0, real = 0;
        Routines::Start(CountAfter(Seconds{c.seconds}, &scaled));
        Routines::Start(CountAfterReal(RealSeconds{c.seconds}, &real));
        RunFrames(c.framesOfTenthSecond, 0.1);
        EXPECT_EQ(scaled == 1, c.scaledDone);
        EXPECT_EQ(real == 1, c.realDone);
    }
}

TEST_F(RoutineTest, StoppingMidWaitDestroysTheFrame) {
    bool destroyed = false;
    int resumed = 0;
    auto body = [](bool* destroyed, int* resumed) -> Routine {
        FrameGuard guard{destroyed};
        co_await Seconds{1.0};
        ++*resumed;
    };
    RoutineHandle handle = Routines::Start(body(&destroyed, &resumed));
    // Both handles refer to one routine, so a stop made through the first must show in the second.
    RoutineHandle copy = handle;
    Tick();
    EXPECT_TRUE(copy.IsRunning());
    handle.Stop();
    // No Tick lies between Stop and this check, so the frame must be destroyed within the call and
    // not at some later pass.
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(copy.IsRunning());
    RunSeconds(2.0);
    EXPECT_EQ(resumed, 0);
    copy.Stop();  // stopping again is harmless
}

TEST_F(RoutineTest, ARoutineThatStopsItselfEndsAtThatPoint) {
    RoutineHandle self;
    int after = 0;
    auto body = [](RoutineHandle* self, int* after) -> Routine {
        // The body must not use self before this wait: Start runs it up to here first, and only
        // then is the returned handle assigned to self.
        co_await NextFrame{};
        self->Stop();
        // The increment sits behind another wait, so the test shows that a routine is not resumed
        // after its own Stop.
        co_await NextFrame{};
        ++*after;
    };
    self = Routines::Start(body(&self, &after));
    RunFrames(4);
    EXPECT_FALSE(self.IsRunning());
    EXPECT_EQ(after, 0);
}

TEST_F(RoutineTest, AwaitingAnotherRoutineRunsItToTheEnd) {
    std::vector<std::string> log;
    auto inner = [](std::vector<std::string>* log) -> Routine {
        log->push_back("inner start");
        co_await NextFrame{};
        log->push_back("inner end");
    };
    // The body reaches inner through the lambda object, not through the coroutine frame, so outer
    // must stay alive for as long as the routine runs. As a local of the test it does.
    auto outer = [inner](std::vector<std::string>* log) -> Routine {
        log->push_back("outer start");
        co_await inner(log);
        log->push_back("outer after inner");
        co_await inner(log);
        log->push_back("outer end");
    };
    RoutineHandle handle = Routines::Start(outer(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
    // Starting a child and returning to the parent cost no frame of their own. Frame 1 logs "inner
    // end", "outer after inner" and the second "inner start"; frame 2 logs the rest.
    RunFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer after inner",
                                             "inner start", "inner end", "outer end"}));
    EXPECT_FALSE(handle.IsRunning());
}

// Each pass resumes only the routines waiting for it; what a routine waits for is
// whatever its innermost awaited routine last awaited, and that changes as they run.
TEST_F(RoutineTest, NestedRoutinesAreResumedByThePassOfTheirLatestWait) {
    std::vector<std::string> log;
    auto inner = [](std::vector<std::string>* log) -> Routine {
        co_await NextFixedStep{};
        log->push_back("inner fixed " + std::to_string(Time::frameCount()));
        co_await EndOfFrame{};
        log->push_back("inner end of frame " + std::to_string(Time::frameCount()));
    };
    auto outer = [inner](std::vector<std::string>* log) -> Routine {
        co_await inner(log);
        co_await NextFrame{};
        log->push_back("outer frame " + std::to_string(Time::frameCount()));
        // This wait begins in the next-frame pass of frame 2, when that frame's fixed step has
        // already gone by, so it is met in frame 3.
        co_await NextFixedStep{};
        log->push_back("outer fixed " + std::to_string(Time::frameCount()));
    };
    RoutineHandle handle = Routines::Start(outer(&log));
    for (int i = 0; i < 3; ++i) Tick(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"inner fixed 1", "inner end of frame 1", "outer frame 2",
                                             "outer fixed 3"}));
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutine) {
    auto thrower = []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("routine failed");
    };
    int done = 0;
    RoutineHandle bad = Routines::Start(thrower());
    RoutineHandle good = Routines::Start(CountAfter(Seconds{0.05}, &done));
    // Captures thrower, so the parent lambda has to outlive its routine just as the locals do.
    auto parent = [thrower](int* after) -> Routine {
        co_await thrower();
        ++*after;  // the failed child ended; its parent goes on
    };
    int afterChild = 0;
    // The returned handle is dropped on purpose: a routine runs on without one, as afterChild
    // shows.
    Routines::Start(parent(&afterChild));
    RunFrames(5);
    EXPECT_FALSE(bad.IsRunning());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(afterChild, 1);
    EXPECT_TRUE(LogContains(LogLevel::Exception, "routine failed"));
}

TEST_F(RoutineTest, EndOfFrameAwaitedAtTheEndOfAFrameMeansTheNextOne) {
    std::vector<int64_t> frames;
    auto body = [](std::vector<int64_t>* frames) -> Routine {
        for (int i = 0; i < 3; ++i) {
            // From the second turn on, this wait begins inside the end-of-frame pass itself. If
            // the same pass met it again, frame 1 would be logged three times.
            co_await EndOfFrame{};
            frames->push_back(Time::frameCount());
        }
    };
    Routines::Start(body(&frames));
    RunFrames(4);
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 2, 3}));
}

TEST_F(RoutineTest, ConditionWaitsAreCheckedEachFrame) {
    bool open = false;
    int passedUntil = 0, passedWhile = 0;
    auto until = [](bool* open, int* passed) -> Routine {
        // Captures the pointer and not the flag's value, so each check sees what the test has set
        // since.
        co_await WaitUntil{[open] { return *open; }};
        ++*passed;
    };
    auto whileClosed = [](bool* open, int* passed) -> Routine {
        co_await WaitWhile{[open] { return !*open; }};
        ++*passed;
    };
    Routines::Start(until(&open, &passedUntil));
    Routines::Start(whileClosed(&open, &passedWhile));
    RunFrames(3);
    EXPECT_EQ(passedUntil + passedWhile, 0);
    open = true;
    Tick();
    EXPECT_EQ(passedUntil, 1);
    EXPECT_EQ(passedWhile, 1);
}

// Its routine loops without end, so only a stop from outside can destroy the frame and set
// frameGone.
struct Blinker : Component {
    int blinks = 0;
    bool frameGone = false;
    static Routine Blink(Blinker* self) {
        // The guard writes into the component when the frame goes, so the frame must be destroyed
        // while the component still exists.
        FrameGuard guard{&self->frameGone};
        for (;;) {
            co_await NextFrame{};
            ++self->blinks;
        }
    }
};

TEST_F(RoutineTest, OwnedRoutinesStopWithTheirObject) {
    const char* endings[] = {"destroyed", "deactivated", "parent deactivated"};
    for (const char* ending : endings) {
        SCOPED_TRACE(ending);
        GameObject* parent = GameObject::Create("parent");
        GameObject* object = GameObject::Create("blinker", parent->transform());
        auto* blinker = object->AddComponent<Blinker>();
        RoutineHandle handle = blinker->StartRoutine(Blinker::Blink(blinker));
        RunFrames(2);
        EXPECT_EQ(blinker->blinks, 2);
        if (std::string(ending) == "destroyed") {
            // After this the blinker pointer may no longer be valid, so the outcome is read from
            // the handle alone.
            Destroy(object);
            Tick();
        } else {
            (std::string(ending) == "deactivated" ? object : parent)->SetActive(false);
            // Checked with no Tick in between: deactivating the object or its parent must destroy
            // the frame at once.
            EXPECT_TRUE(blinker->frameGone);
            int blinks = blinker->blinks;
            RunFrames(2);
            EXPECT_EQ(blinker->blinks, blinks);
            blinker->SetEnabled(false);
            // Either of the two may be the one switched off, and an object that is inactive could
            // not start the routine below.
            object->SetActive(true);
            parent->SetActive(true);
            // Disabling a component does not stop its routines; only its object's state does.
            EXPECT_TRUE(blinker->StartRoutine(Blinker::Blink(blinker)).IsRunning());
            // Takes the child with it, and so the routine just started, which the count of 0 at
            // the end depends on.
            Destroy(parent);
            Tick();
        }
        EXPECT_FALSE(handle.IsRunning());
    }
    EXPECT_EQ(engine().routines().runningCount(), 0u);
}

// Deactivation passes over components known to own no routine; one whose routines
// were all stopped before must be known to own the next one it starts.
TEST_F(RoutineTest, EachNewRoutineOfAnOwnerStopsWithItsObjectAgain) {
    GameObject* object = GameObject::Create("blinker");
    auto* blinker = object->AddComponent<Blinker>();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Reset each round, because the last round's guard left it true and the check below would
        // then prove nothing.
        blinker->frameGone = false;
        RoutineHandle handle = blinker->StartRoutine(Blinker::Blink(blinker));
        Tick();
        object->SetActive(false);
        EXPECT_TRUE(blinker->frameGone);
        EXPECT_FALSE(handle.IsRunning());
        object->SetActive(true);
    }
    EXPECT_EQ(engine().routines().runningCount(), 0u);
}

TEST_F(RoutineTest, AnInactiveObjectCannotStartARoutine) {
    GameObject* object = GameObject::Create("sleeper");
    auto* blinker = object->AddComponent<Blinker>();
    object->SetActive(false);
    // The refusal is not thrown: the caller gets a handle that is not running, and the log names
    // the object.
    RoutineHandle handle = blinker->StartRoutine(Blinker::Blink(blinker));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(LogContains(LogLevel::Error, "sleeper"));
}

}  // namespace
}  // namespace engine
