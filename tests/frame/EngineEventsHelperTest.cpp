/*
 * Drives the process-wide hub that passes engine callbacks on to listener lists and runs queued
 * work and routines on the main thread. Tests fill the lists or the queue, let Init or a tick
 * create the hub component, then step frames or notify the engine of pause, focus and quit, and
 * compare what the listeners recorded. The hub lives and dies with the running engine, while the
 * lists and the queue are static. Listeners can therefore be added before the hub exists, and the
 * fixture has to empty lists and queue before and after each test.
 */
#include "frame/EngineEventsHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "frame/EngineEventsHelperBehaviour.h"
#include "support/TestWorld.h"

namespace {

using Zentro::Action;
using Zentro::EngineEventsHelper;
using Hub = EngineEventsHelper::EngineEventsHelperBehaviour;
using Listeners = EngineEventsHelper::EventList<Action<>>;

struct NamedList {
    const char* name;
    Listeners* list;
};

// Holds pointers to the static lists, so that one loop can fill, clear or inspect them all. The
// names double as the texts expected in moments.
const NamedList kLists[] = {
    {"awake", &EngineEventsHelper::onAwake},
    {"start", &EngineEventsHelper::onStart},
    {"update", &EngineEventsHelper::onUpdate},
    {"paused", &EngineEventsHelper::onApplicationPaused},
    {"unpaused", &EngineEventsHelper::onApplicationUnpaused},
    {"focused", &EngineEventsHelper::onApplicationFocused},
    {"unfocused", &EngineEventsHelper::onApplicationUnfocused},
    {"quit", &EngineEventsHelper::onApplicationQuit},
};

void ClearEveryList() {
    // ResetAll drops the queued work but leaves the unpaused, focused and unfocused lists filled,
    // so the loop below is needed as well.
    EngineEventsHelper::ResetAll();
    for (const auto& named : kLists) named.list->Clear();
}

// The hub's lists and queue are process-wide; the engine is the test's own. The lists
// are emptied before the engine shuts down, so no listener outlives its test.
class EngineEventsHelperTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        ClearEveryList();
    }
    void TearDown() override {
        ClearEveryList();
        TestWorld::TearDown();
    }

    // Adds to every list a listener that records the list's name.
    void RecordEveryList() {
        for (const auto& named : kLists) {
            named.list->Add(Action<>([this, name = named.name] { moments.push_back(name); }));
        }
    }

    std::vector<std::string> moments;
};

TEST(EngineEventsHelperWithoutEngine, ExistsOnlyWhileAnEngineHoldsIt) {
    EXPECT_EQ(EngineEventsHelper::version(), "not created");
    EngineEventsHelper::Init();
    EXPECT_EQ(EngineEventsHelper::instance(), nullptr);
    // With no engine there is nothing to run the routine on, and the handle that comes back must
    // say so.
    EXPECT_FALSE(EngineEventsHelper::StartRoutine([]() -> engine::Routine { co_return; }()).IsRunning());

    {
        // The engine lives only inside this block. Its destruction must take the hub along, which
        // the two checks after the block confirm.
        engine::Engine running;
        EXPECT_EQ(EngineEventsHelper::version(), "not created") << "reading the version creates nothing";
        EngineEventsHelper::Init();
        EXPECT_EQ(EngineEventsHelper::version(), "1.2.0");
    }
    EXPECT_EQ(EngineEventsHelper::version(), "not created");
    EXPECT_EQ(EngineEventsHelper::instance(), nullptr);
}

TEST_F(EngineEventsHelperTest, InitCreatesOneSurvivingHubObject) {
    EngineEventsHelper::Init();
    Hub* hub = EngineEventsHelper::instance();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->gameObject()->name(), "EngineEventsHelperBehaviour");
    EXPECT_TRUE(hub->gameObject()->dontDestroyOnLoad());

    EngineEventsHelper::Init();
    EXPECT_EQ(EngineEventsHelper::instance(), hub);
    EXPECT_EQ(hub->gameObject()->GetComponents<Hub>().size(), 1u);
}

TEST_F(EngineEventsHelperTest, InitUsesTheObjectTaggedForTheHub) {
    engine::GameObject::Create("Plain");
    engine::GameObject* root = engine::GameObject::Create("Root");
    engine::GameObject* tagged = engine::GameObject::Create("Services", root->transform());
    // The tag has to be in place before Init, which is when the hub chooses its object. The tagged
    // object is a child on purpose: survival is then checked on its root.
    tagged->SetTag("EngineEventsHelper");

    EngineEventsHelper::Init();

    ASSERT_NE(EngineEventsHelper::instance(), nullptr);
    EXPECT_EQ(EngineEventsHelper::instance()->gameObject(), tagged);
    EXPECT_TRUE(root->dontDestroyOnLoad()) << "the whole tree survives with it";
}

TEST_F(EngineEventsHelperTest, TheHubSurvivesSceneLoads) {
    int loads = 0;
    engine::SceneManager::Register(1, [&loads] {
        ++loads;
        engine::GameObject::Create("SceneObject");
    });
    engine::SceneManager::LoadScene(1);
    Tick();
    // The hub is made after the first load and before the second, so it is the second load that it
    // has to survive.
    EngineEventsHelper::Init();
    Hub* hub = EngineEventsHelper::instance();
    int updates = 0;
    EngineEventsHelper::onUpdate.Add(Action<>([&updates] { ++updates; }));

    engine::SceneManager::LoadScene(1);
    Tick();
    Tick();

    EXPECT_EQ(loads, 2);
    EXPECT_EQ(EngineEventsHelper::instance(), hub);
    EXPECT_EQ(updates, 2);
}

TEST_F(EngineEventsHelperTest, ForwardsAwakeStartAndEveryFrame) {
    // The listeners must be in place before Init, because awake is delivered during Init itself.
    // Start waits for the first tick and comes ahead of that tick's update.
    RecordEveryList();
    EngineEventsHelper::Init();
    EXPECT_EQ(moments, std::vector<std::string>{"awake"});

    Tick();
    Tick();
    EXPECT_EQ(moments, (std::vector<std::string>{"awake", "start", "update", "update"}));
}

struct MomentCase {
    const char* expected;
    std::function<void(engine::Engine&)> trigger;
};

TEST_F(EngineEventsHelperTest, ForwardsPauseAndFocusToTheirOwnLists) {
    const MomentCase cases[] = {
        {"paused", [](engine::Engine& e) { e.NotifyPause(true); }},
        {"unpaused", [](engine::Engine& e) { e.NotifyPause(false); }},
        {"focused", [](engine::Engine& e) { e.NotifyFocus(true); }},
        {"unfocused", [](engine::Engine& e) { e.NotifyFocus(false); }},
    };
    EngineEventsHelper::Init();
    RecordEveryList();
    for (const auto& c : cases) {
        // Each case starts with an empty record, so an event that was also forwarded to a second
        // list would show up as an extra entry.
        moments.clear();
        c.trigger(engine());
        EXPECT_EQ(moments, std::vector<std::string>{c.expected});
    }
}

TEST_F(EngineEventsHelperTest, QuitListenersRunOnce) {
    int quits = 0;
    EngineEventsHelper::onApplicationQuit.Add(Action<>([&quits] { ++quits; }));
    EngineEventsHelper::Init();
    Tick();

    // Quit, the tick after it and Shutdown could each report the end of the application. The
    // listener must run for just one of them, and the quit list must be empty afterwards.
    engine().Quit();
    Tick();
    engine().Shutdown();

    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(EngineEventsHelper::onApplicationQuit.GetItems().empty());
}

TEST_F(EngineEventsHelperTest, ListenersRunLastAddedFirstAndSurviveAThrowingOne) {
    std::string ran;
    EngineEventsHelper::onUpdate.Add(Action<>([&ran] { ran += "a"; }));
    // Add puts items at the front, so the run order is c, b, this one, a. The final a in "cba"
    // shows that the exception did not end the round.
    EngineEventsHelper::onUpdate.Add(Action<>([] { throw std::runtime_error("listener broke"); }));
    EngineEventsHelper::onUpdate.Add(Action<>([&ran] { ran += "b"; }));
    EngineEventsHelper::onUpdate.Add(Action<>([&ran] { ran += "c"; }));
    EngineEventsHelper::Init();

    Tick();

    EXPECT_EQ(ran, "cba");
    EXPECT_TRUE(LogContains(engine::LogLevel::Exception, "listener broke"));
}

TEST_F(EngineEventsHelperTest, AListenerMayRemoveItselfWhileRunning) {
    int runs = 0;
    Action<> once;
    // The lambda refers to the variable and not to a copy, since once is still empty while the
    // lambda is being built and Remove needs the finished action. The removal changes the list in
    // the middle of its own round.
    once = Action<>([&] {
        ++runs;
        EngineEventsHelper::onUpdate.Remove(once);
    });
    EngineEventsHelper::onUpdate.Add(once);
    EngineEventsHelper::Init();

    RunFrames(3);

    EXPECT_EQ(runs, 1);
}

TEST_F(EngineEventsHelperTest, ASecondHubComponentForwardsNothing) {
    int updates = 0;
    EngineEventsHelper::onUpdate.Add(Action<>([&updates] { ++updates; }));
    EngineEventsHelper::Init();
    // If this extra component forwarded events too, two frames would count four updates.
    engine::GameObject::Create("Stray")->AddComponent<Hub>();

    RunFrames(2);

    EXPECT_EQ(updates, 2);
}

TEST_F(EngineEventsHelperTest, WorkQueuedFromThreadsRunsOnTheMainThreadInOrder) {
    constexpr int kThreads = 8;
    constexpr int kActions = 50;
    const std::thread::id mainThread = std::this_thread::get_id();
    // Neither these vectors nor the plain counter below need a lock, because the queued actions
    // run in Tick on the main thread, after the workers have been joined.
    std::vector<std::vector<int>> ranPerThread(kThreads);
    int offMainThread = 0;

    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            for (int n = 0; n < kActions; ++n) {
                EngineEventsHelper::CallOnMainThread([&, t, n] {
                    if (std::this_thread::get_id() != mainThread) ++offMainThread;
                    ranPerThread[t].push_back(n);
                });
            }
        });
    }
    for (auto& worker : workers) worker.join();
    EXPECT_TRUE(ranPerThread[0].empty()) << "nothing runs before the next frame";
    EXPECT_EQ(EngineEventsHelper::version(), "not created") << "no thread but the main one makes the hub";

    // Nothing has called Init, so this one tick must create the hub and also run all 8 * 50 = 400
    // waiting actions.
    Tick();

    std::vector<int> inOrder;
    for (int n = 0; n < kActions; ++n) inOrder.push_back(n);
    // Only the order within one worker is checked; how the workers' actions interleave depends on
    // thread scheduling.
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(ranPerThread[t], inOrder) << "worker " << t;
    EXPECT_EQ(offMainThread, 0);
    EXPECT_EQ(EngineEventsHelper::version(), "1.2.0");
}

// Queues work from its own Update, wherever the engine puts it relative to the hub.
class QueuesDuringUpdate final : public engine::Component {
public:
    std::vector<int64_t>* ranInFrame = nullptr;

protected:
    void Update() override {
        // The list pointer is copied into the action, so the action does not need the component to
        // be alive when it runs. The frame number is read at that time too, not when the work is
        // queued.
        EngineEventsHelper::CallOnMainThread([list = ranInFrame] { list->push_back(engine::Time::frameCount()); });
    }
};

TEST_F(EngineEventsHelperTest, WorkQueuedDuringAFrameRunsBeforeItEnds) {
    std::vector<int64_t> ranInFrame;
    engine::GameObject::Create("Before")->AddComponent<QueuesDuringUpdate>()->ranInFrame = &ranInFrame;
    EngineEventsHelper::Init();
    engine::GameObject::Create("After")->AddComponent<QueuesDuringUpdate>()->ranInFrame = &ranInFrame;

    Tick();
    Tick();

    int64_t last = engine::Time::frameCount();
    // Two components over two ticks give four entries. Work put off to the following frame would
    // appear as last in place of last - 1, or be missing at the end.
    EXPECT_EQ(ranInFrame, (std::vector<int64_t>{last - 1, last - 1, last, last}));
}

TEST_F(EngineEventsHelperTest, DrainingRunsQueuedFollowUpsAndSurvivesAThrowingAction) {
    EngineEventsHelper::Init();
    std::vector<std::string> ran;
    EngineEventsHelper::CallOnMainThread([&ran] {
        ran.push_back("first");
        // This is queued while the queue is being drained. It must still run in the same tick, but
        // behind the actions already waiting, hence first, last, follow-up.
        EngineEventsHelper::CallOnMainThread([&ran] { ran.push_back("follow-up"); });
    });
    EngineEventsHelper::CallOnMainThread([] { throw std::runtime_error("action broke"); });
    // A null action must do nothing and must not keep the one queued behind it from running.
    EngineEventsHelper::CallOnMainThread(nullptr);
    EngineEventsHelper::CallOnMainThread([&ran] { ran.push_back("last"); });

    Tick();

    EXPECT_EQ(ran, (std::vector<std::string>{"first", "last", "follow-up"}));
    EXPECT_TRUE(LogContains(engine::LogLevel::Exception, "action broke"));
}

TEST_F(EngineEventsHelperTest, RoutinesRunOnTheHubUntilStopped) {
    int frames = 0;
    bool waited = false;
    // The lambda captures nothing and takes the counter as a parameter. A coroutine keeps its
    // parameters in its own frame, while captures would stay in the temporary lambda, which is
    // gone before the routine resumes.
    engine::RoutineHandle counter = EngineEventsHelper::StartRoutine([](int& count) -> engine::Routine {
        for (;;) {
            ++count;
            co_await engine::NextFrame{};
        }
    }(frames));
    EngineEventsHelper::StartRoutine([](bool& done) -> engine::Routine {
        co_await engine::Seconds{0.5};
        done = true;
    }(waited));

    EXPECT_EQ(EngineEventsHelper::version(), "1.2.0") << "starting a routine creates the hub";
    EXPECT_TRUE(counter.IsRunning());
    // Four steps of 0.1 stay below the wait of 0.5 seconds; the further 0.2 brings the total to
    // 0.6 and ends it.
    RunSeconds(0.4, 0.1);
    EXPECT_FALSE(waited);
    RunSeconds(0.2, 0.1);
    EXPECT_TRUE(waited);

    int before = frames;
    EngineEventsHelper::StopRoutine(counter);
    RunFrames(3);
    EXPECT_EQ(frames, before);
    EXPECT_FALSE(counter.IsRunning());
}

TEST_F(EngineEventsHelperTest, ResetAllKeepsOnlyTheUnpausedAndFocusLists) {
    const std::vector<std::string> kept = {"unpaused", "focused", "unfocused"};
    RecordEveryList();
    bool queuedRan = false;
    EngineEventsHelper::CallOnMainThread([&queuedRan] { queuedRan = true; });

    EngineEventsHelper::ResetAll();

    std::vector<std::string> remaining;
    for (const auto& named : kLists) {
        if (!named.list->GetItems().empty()) remaining.push_back(named.name);
    }
    EXPECT_EQ(remaining, kept);
    // The hub and a tick give the queue its chance to run, so a flag that stays false shows that
    // the work was dropped and is not just waiting.
    EngineEventsHelper::Init();
    Tick();
    EXPECT_FALSE(queuedRan);
}

}  // namespace
