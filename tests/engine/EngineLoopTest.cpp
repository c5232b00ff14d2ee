/*
 * Runs a small engine one frame at a time and compares what happened with a written-out list.
 * Component hooks, system callbacks, routines and queued work append a line to one shared journal,
 * so the order of the lines is the order of the stages in a Tick. The fixture points that journal
 * at its own vector in SetUp, and tests clear the vector before the frame they want to judge.
 * Other tests count fixed steps instead, read the clocks, enqueue from several threads, or follow
 * pause, focus and quit notices to the components that hear them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MainThreadQueue.h"
#include "engine/RoutineRunner.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

// Set only between SetUp and TearDown. Note does not check it, so a hook that runs outside that
// span would write through a null pointer.
std::vector<std::string>* journal = nullptr;
void Note(const std::string& entry) { journal->push_back(entry); }

class Recorder : public Component {
protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

class RecordingSystem : public EngineSystem {
public:
    void BeforeFixedSteps() override { Note("system BeforeFixedSteps"); }
    void OnFixedStep() override { Note("system OnFixedStep"); }
    void OnTweens(float, float) override { Note("system OnTweens"); }
    void OnRender() override { Note("system OnRender"); }
    void OnEndOfFrame() override { Note("system OnEndOfFrame"); }
};

// Suspends once at the wanted stage and notes when it is resumed there, then ends. A kind without
// a case ends at once and leaves no entry.
Routine Waiter(RoutineWait kind) {
    switch (kind) {
        case RoutineWait::FixedStep: co_await NextFixedStep{}; Note("routine NextFixedStep"); break;
        case RoutineWait::NextFrame: co_await NextFrame{}; Note("routine NextFrame"); break;
        case RoutineWait::EndOfFrame: co_await EndOfFrame{}; Note("routine EndOfFrame"); break;
        default: break;
    }
}

class EngineLoopTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        journal = &entries;
    }
    // The base goes first because tearing the engine down can still call OnDisable and OnDestroy
    // on a Recorder, and those need the journal.
    void TearDown() override {
        TestWorld::TearDown();
        journal = nullptr;
    }
    std::vector<std::string> entries;
};

TEST_F(EngineLoopTest, OneFrameRunsItsStagesInOrder) {
    RecordingSystem system;
    engine().AddSystem(system);
    GameObject* object = GameObject::Create("recorder");
    object->AddComponent<Recorder>();
    EXPECT_EQ(entries, (std::vector<std::string>{"Awake", "OnEnable"}));
    Tick(0.02);  // exactly one fixed step
    // Drops the waking hooks and the first frame, Start included, so the list below holds one
    // settled frame.
    entries.clear();

    // Started in the opposite order to the one expected, so the result shows that the stage
    // decides and not the order of starting.
    Routines::Start(Waiter(RoutineWait::EndOfFrame));
    Routines::Start(Waiter(RoutineWait::NextFrame));
    Routines::Start(Waiter(RoutineWait::FixedStep));
    MainThreadQueue::Instance().Enqueue([] { Note("main-thread queue"); });
    platform().Queue([](Engine&) { Note("platform events"); });
    // Asked for before the frame, yet the object still gets its FixedUpdate, Update and
    // LateUpdate. Its OnDisable and OnDestroy come after the last system callback.
    Destroy(object);
    Tick(0.02);
    // The system is a local and the engine lives on until TearDown, so it has to be taken out
    // before the test body ends.
    engine().RemoveSystem(system);

    EXPECT_EQ(entries, (std::vector<std::string>{
                           "platform events", "main-thread queue", "system BeforeFixedSteps", "FixedUpdate",
                           "system OnFixedStep", "routine NextFixedStep", "Update", "routine NextFrame",
                           "system OnTweens", "LateUpdate", "system OnRender", "routine EndOfFrame",
                           "system OnEndOfFrame", "OnDisable", "OnDestroy"}));
}

TEST_F(EngineLoopTest, StartComesBeforeTheFirstUpdateAndFixedStepsFollowScaledTime) {
    GameObject::Create("recorder")->AddComponent<Recorder>();
    entries.clear();
    Tick(0.05);  // two fixed steps due, the rest carried over
    // Start comes ahead of the first FixedUpdate too, not just ahead of Update. With a step of
    // 0.02, the 0.05 gives two steps and leaves 0.01.
    EXPECT_EQ(entries, (std::vector<std::string>{"Start", "FixedUpdate", "FixedUpdate", "Update", "LateUpdate"}));
    entries.clear();
    // At scale zero the frame adds nothing to the 0.01 left over, so no step falls due, while
    // Update and LateUpdate run all the same.
    Time::SetTimeScale(0.0f);
    Tick(0.05);
    EXPECT_EQ(entries, (std::vector<std::string>{"Update", "LateUpdate"}));
}

TEST_F(EngineLoopTest, FixedStepsPerFrameFollowTheAccumulatedScaledTime) {
    // The steps expected are the whole number of 0.02 s steps in frames * delta * scale, with
    // delta capped first. For the stall, 0.333 / 0.02 is 16.65, hence 16; for sixty frames of 1/60
    // s, 1.0 / 0.02 is 50.
    struct Case {
        double delta;
        float scale;
        int frames;
        int steps;
    };
    const Case cases[] = {
        {0.02, 1.0f, 5, 5},    // one step a frame
        {0.01, 1.0f, 4, 2},    // every other frame
        {1.0 / 60, 1.0f, 60, 50},
        {0.02, 0.5f, 4, 2},    // slowed time steps less often
        {5.0, 1.0f, 1, 16},    // a stall is capped at the maximum delta (0.333 s)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("delta " + std::to_string(c.delta) + " scale " + std::to_string(c.scale));
        // Starts the world over, so that time left over from one case cannot add a step to the
        // next. The fixture's own SetUp and TearDown close the pairs at both ends of the loop.
        TearDown();
        SetUp();
        Time::SetTimeScale(c.scale);
        int64_t before = Time::fixedStepCount();
        RunFrames(c.frames, c.delta);
        EXPECT_EQ(Time::fixedStepCount() - before, c.steps);
    }
}

// Each pass leaves out the components without a hook of their own for it; those that
// have one keep it, whether it is their own or inherited, however the lists shrink.
class FixedOnly : public Component {
protected:
    void FixedUpdate() override { Note(name() + " FixedUpdate"); }
};
class LateOnly : public Component {
protected:
    void LateUpdate() override { Note(name() + " LateUpdate"); }
};
// Has Update of its own and LateUpdate from its base, so object b must turn up in both passes.
class UpdatesInherited : public LateOnly {
protected:
    void Update() override { Note(name() + " Update"); }
};
class NoHooks : public Component {};

TEST_F(EngineLoopTest, EachPassRunsExactlyTheHooksThatAreThere) {
    std::vector<GameObject*> quiet;
    for (int i = 0; i < 3; ++i) {
        quiet.push_back(GameObject::Create("quiet " + std::to_string(i)));
        quiet.back()->AddComponent<NoHooks>();
    }
    GameObject::Create("a")->AddComponent<FixedOnly>();
    GameObject::Create("b")->AddComponent<UpdatesInherited>();
    GameObject* c = GameObject::Create("c");
    c->AddComponent<NoHooks>();
    c->AddComponent<LateOnly>();
    // Passes follow one another, and inside a pass the order is that of creation. The NoHooks
    // component on c adds no line.
    const std::vector<std::string> frame = {"a FixedUpdate", "b Update", "b LateUpdate", "c LateUpdate"};
    Tick(0.02);
    for (int round = 0; round < 3; ++round) {
        // The quiet ones go one by one, so the lists close their holes between frames.
        Destroy(quiet[static_cast<size_t>(round)]);
        entries.clear();
        Tick(0.02);
        EXPECT_EQ(entries, frame) << "round " << round;
    }
    // Joins after the lists have shrunk three times, and must still come behind a in the fixed
    // pass.
    GameObject::Create("d")->AddComponent<FixedOnly>();
    Tick(0.02);
    entries.clear();
    Tick(0.02);
    EXPECT_EQ(entries, (std::vector<std::string>{"a FixedUpdate", "d FixedUpdate", "b Update", "b LateUpdate",
                                                 "c LateUpdate"}));
}

TEST_F(EngineLoopTest, TimeReportsScaledAndUnscaledDeltas) {
    Time::SetTimeScale(0.5f);
    Tick(0.1);
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    // The frame is capped before it is scaled: with a cap of 0.333 the game clock goes from 0.05
    // to about 0.2165, while the real clock reads 0.1 + 2.0.
    Tick(2.0);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), Time::kMaximumDeltaTime);
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 2.1);  // the engine clock is never capped
    EXPECT_NEAR(Time::time(), 0.05 + 0.5 * Time::kMaximumDeltaTime, 1e-6);
    // A negative scale is taken as zero, so game time cannot run backwards.
    Time::SetTimeScale(-3.0f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(EngineLoopTest, WorkQueuedFromEightThreadsRunsOnTheMainThread) {
    const auto mainThread = std::this_thread::get_id();
    std::atomic<int> offMain{0};
    // A plain int is enough as long as the queue keeps its promise, since then only the main
    // thread touches it, during Tick. The counter for a broken promise is atomic.
    int ran = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i) {
                MainThreadQueue::Instance().Enqueue([&] {
                    if (std::this_thread::get_id() != mainThread) ++offMain;
                    ++ran;
                });
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // All 800 entries (8 threads of 100) are in by now, and none has run, so Enqueue does not run
    // work itself.
    EXPECT_EQ(ran, 0);
    Tick();
    EXPECT_EQ(ran, 800);
    EXPECT_EQ(offMain.load(), 0);
}

TEST_F(EngineLoopTest, ApplicationNotificationsReachActiveComponentsAndQuitRunsOnce) {
    struct Listener : Component {
        std::vector<std::string>* log = nullptr;
        void OnApplicationPause(bool paused) override { log->push_back(paused ? "pause" : "resume"); }
        void OnApplicationFocus(bool focused) override { log->push_back(focused ? "focus" : "blur"); }
        void OnApplicationQuit() override { log->push_back("quit"); }
    };
    std::vector<std::string> heard;
    std::vector<std::string> inactiveHeard;
    GameObject::Create("listener")->AddComponent<Listener>()->log = &heard;
    GameObject* hidden = GameObject::Create("hidden");
    hidden->AddComponent<Listener>()->log = &inactiveHeard;
    hidden->SetActive(false);
    // Delivered inside the Tick, in its platform stage, to the listener that is active. The hidden
    // one hears nothing, not even the quit later on.
    platform().Queue([](Engine& e) {
        e.NotifyPause(true);
        e.NotifyFocus(false);
    });
    Tick();
    // Only a request: isQuitting stays false until the next Tick, which sends OnApplicationQuit
    // and returns false. A further Tick returns false again without a second "quit".
    engine().Quit();
    EXPECT_FALSE(engine().isQuitting());
    EXPECT_FALSE(engine().Tick(kFrame));
    EXPECT_TRUE(engine().isQuitting());
    EXPECT_FALSE(engine().Tick(kFrame));
    EXPECT_EQ(heard, (std::vector<std::string>{"pause", "blur", "quit"}));
    EXPECT_TRUE(inactiveHeard.empty());
}

}  // namespace
}  // namespace engine
