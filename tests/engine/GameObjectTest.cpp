/*
 * Follows objects and components from creation to destruction and checks which hooks run, when,
 * and in what order. Tracer writes its life hooks into a Journal handed to it by pointer, and the
 * tests compare the lines after each frame or change. Around that, the tests cover handles that
 * turn to none, activity passed down the hierarchy, lookups by type, name and tag, hooks that
 * throw, and templates. The rule behind many of them is that waking happens at once, Start waits
 * for a frame, and Destroy takes effect at the frame's end.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Template.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

// One line per event, the name first and the hook after it, so lines from several objects can be
// compared in one list.
struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& who, const char* what) { lines.push_back(who + " " + what); }
};

// Notes its life hooks but only counts Update, so a journal stays the same however many frames a
// test runs. The label is for tests that need to tell a tracer apart from its object's name; when
// empty, the name is used.
class Tracer : public Component {
public:
    explicit Tracer(Journal* journal, std::string label = "") : journal_(journal), label_(std::move(label)) {}
    int updates = 0;
    // Awake copies this into seenInAwake, which shows whether a caller set it before or after the
    // component woke. A tracer woken first would have seen "unset".
    std::string configured = "unset";
    std::string seenInAwake;

protected:
    void Awake() override {
        seenInAwake = configured;
        Note("Awake");
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { ++updates; }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    // Reads the object's name at the moment of the hook, so the name has to be readable even
    // during OnDestroy.
    void Note(const char* what) { journal_->Add(label_.empty() ? name() : label_, what); }
    Journal* journal_;
    std::string label_;
};

class GameObjectTest : public TestWorld {
protected:
    Journal journal;  // outlives the engine, whose teardown still reports OnDestroy
};

TEST_F(GameObjectTest, DestructionWaitsForTheEndOfTheFrameThenHandlesReadNone) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->transform());
    Tracer* childTracer = child->AddComponent<Tracer>(&journal);
    parent->AddComponent<Tracer>(&journal);
    // One handle each for the root, a child, a component and a transform. Only the root is
    // destroyed below, and all four must turn to none.
    Handle<GameObject> parentHandle(parent);
    Handle<GameObject> childHandle(child);
    Handle<Tracer> tracerHandle(childTracer);
    Handle<Transform> transformHandle(child->transform());
    Tick();
    journal.lines.clear();

    struct Destroyer : Component {
        GameObject* victim = nullptr;
        bool sawVictimAfterDestroy = false;
        void Update() override {
            // Makes it act once: victim is cleared after the first Update, so a later frame does
            // not destroy again.
            if (!victim) return;
            Destroy(victim);
            // Taken after Destroy in the same Update. It must still give the object, because the
            // object only goes when the frame ends.
            Handle<GameObject> still(victim);
            sawVictimAfterDestroy = still != nullptr;
            victim = nullptr;
        }
    };
    auto* destroyer = GameObject::Create("destroyer")->AddComponent<Destroyer>();
    destroyer->victim = parent;
    // In this one Tick the destroyer starts, updates and asks for the destruction, and the end of
    // the frame carries it out.
    Tick();  // destroyer starts
    EXPECT_TRUE(destroyer->sawVictimAfterDestroy);
    EXPECT_EQ(parentHandle, nullptr);
    EXPECT_EQ(childHandle, nullptr);
    EXPECT_EQ(tracerHandle.get(), nullptr);
    EXPECT_EQ(transformHandle, nullptr);
    // The whole tree is disabled before the first OnDestroy, parent ahead of child in both rounds.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"parent OnDisable", "child OnDisable", "parent OnDestroy",
                                                        "child OnDestroy"}));
    // Only the destroyer is left; the child went with its parent.
    EXPECT_EQ(engine().world().objectCount(), 1u);
    Destroy(parentHandle.get());  // a stale handle is harmless
    Tick();
}

TEST_F(GameObjectTest, AComponentCanBeDestroyedAloneAndTheTransformCannotGoMissing) {
    GameObject* object = GameObject::Create("holder");
    Handle<Tracer> tracer(object->AddComponent<Tracer>(&journal));
    // Takes the component alone. The object stays alive with its transform, and lookups find the
    // tracer until the frame has ended.
    Destroy(tracer.get());
    EXPECT_NE(object->GetComponent<Tracer>(), nullptr) << "gone before the end of the frame";
    Tick();
    EXPECT_EQ(tracer, nullptr);
    EXPECT_EQ(object->GetComponent<Tracer>(), nullptr);
    EXPECT_NE(object->GetComponent<Transform>(), nullptr);
    EXPECT_TRUE(object->alive());
}

TEST_F(GameObjectTest, DestroyImmediateInsideItsOwnUpdateIsSafe) {
    struct SelfDestroyer : Component {
        void Update() override {
            // Does not wait for the frame's end as Destroy does, yet the hook goes on running in
            // this component. Writing touched on the next line depends on the component still
            // being there.
            DestroyImmediate(gameObject());
            touched = gameObject()->name();  // memory is still valid until the frame ends
        }
        std::string touched;
    };
    Handle<SelfDestroyer> handle(GameObject::Create("doomed")->AddComponent<SelfDestroyer>());
    Tick();
    EXPECT_EQ(handle, nullptr);
    // A further frame, to show that the passes have dropped the component and do not call it
    // again.
    Tick();
}

TEST_F(GameObjectTest, ComponentsAddedDuringUpdateStartOnTheNextFrame) {
    struct Spawner : Component {
        Journal* journal = nullptr;
        Tracer* spawned = nullptr;
        void Update() override {
            // AddComponent runs Awake and OnEnable before it returns. The frame has already dealt
            // with its starts, so the new tracer neither starts nor updates until the next Tick.
            if (!spawned) spawned = gameObject()->AddComponent<Tracer>(journal, "spawned");
        }
    };
    auto* spawner = GameObject::Create("spawner")->AddComponent<Spawner>();
    spawner->journal = &journal;
    Tick();  // spawner starts and updates, adding the tracer
    ASSERT_NE(spawner->spawned, nullptr);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"spawned Awake", "spawned OnEnable"}));
    EXPECT_EQ(spawner->spawned->updates, 0);
    Tick();
    EXPECT_EQ(journal.lines.back(), "spawned Start");
    EXPECT_EQ(spawner->spawned->updates, 1);
}

TEST_F(GameObjectTest, AnObjectWhoseParentIsBeingDestroyedNeverStarts) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->transform());
    child->AddComponent<Tracer>(&journal);
    // The child itself is not named here, but it counts as going because its parent does. It woke
    // on being attached, so it still gets OnDisable and OnDestroy, with no Start in between.
    Destroy(parent);  // before the child's first frame
    Tick();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"child Awake", "child OnEnable", "child OnDisable", "child OnDestroy"}));
}

TEST_F(GameObjectTest, ActivationDrivesEnableHooksThroughTheHierarchy) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->transform());
    child->AddComponent<Tracer>(&journal);
    // The first "child OnDisable". The child's own switch stays on; only its state in the
    // hierarchy changes.
    parent->SetActive(false);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    // Adds no line, as the child is already inactive through its parent. Neither does switching
    // the parent on next, since now the child's own switch is off.
    child->SetActive(false);
    parent->SetActive(true);  // child still off by itself
    // Both switches are on again only from here, which gives the one "child OnEnable" after the
    // disable.
    child->SetActive(true);

    GameObject* late = GameObject::Create("late", parent->transform());
    late->SetActive(false);
    Tracer* lateTracer = late->AddComponent<Tracer>(&journal);
    Tick();
    EXPECT_EQ(lateTracer->updates, 0);
    late->SetActive(true);  // Awake waits for the first activation
    Tick();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"child Awake", "child OnEnable", "child OnDisable",
                                                        "child OnEnable", "child Start", "late Awake",
                                                        "late OnEnable", "late Start"}));

    Tracer* tracer = child->GetComponent<Tracer>();
    int updates = tracer->updates;
    // Acts on the component alone: OnDisable follows and Update stops, while its object stays
    // active.
    tracer->SetEnabled(false);
    Tick();
    EXPECT_EQ(journal.lines.back(), "child OnDisable");
    EXPECT_EQ(tracer->updates, updates);
}

TEST_F(GameObjectTest, MovingUnderAnInactiveParentDisablesAndMovingOutEnables) {
    GameObject* hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    GameObject* mover = GameObject::Create("mover");
    mover->AddComponent<Tracer>(&journal);
    // The mover's own switch is not touched. Its hooks follow from the new parent's state, and
    // moving out again reverses it. No frame runs in this test, so no Start appears.
    mover->transform()->SetParent(hidden->transform());
    EXPECT_FALSE(mover->activeInHierarchy());
    mover->transform()->SetParent(nullptr);
    EXPECT_TRUE(mover->activeInHierarchy());
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"mover Awake", "mover OnEnable", "mover OnDisable",
                                                        "mover OnEnable"}));
}

TEST_F(GameObjectTest, ComponentLookupsSearchTheHierarchy) {
    GameObject* root = GameObject::Create("root");
    GameObject* middle = GameObject::Create("middle", root->transform());
    GameObject* leaf = GameObject::Create("leaf", middle->transform());
    Tracer* inLeaf = leaf->AddComponent<Tracer>(&journal, "first");
    Tracer* secondInLeaf = leaf->AddComponent<Tracer>(&journal, "second");
    // Two tracers match on the leaf; the one attached first is returned.
    EXPECT_EQ(root->GetComponentInChildren<Tracer>(), inLeaf);
    EXPECT_EQ(root->GetComponentsInChildren<Tracer>(), (std::vector<Tracer*>{inLeaf, secondInLeaf}));
    // The search upwards begins at the object itself, so the leaf's own transform is found before
    // its parents'.
    EXPECT_EQ(leaf->GetComponentInParent<Transform>(), leaf->transform());
    // The tracers are below middle, and this search looks only at the object and what is above it.
    EXPECT_EQ(middle->GetComponentInParent<Tracer>(), nullptr);
    middle->SetActive(false);
    // With middle off, the leaf is inactive too and is passed over unless the caller asks for
    // inactive objects.
    EXPECT_EQ(root->GetComponentInChildren<Tracer>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Tracer>(true), inLeaf);
    // The transform and the two tracers. The object is inactive here, which does not matter to a
    // lookup on the object itself.
    EXPECT_EQ(leaf->GetComponents<Component>().size(), 3u);
}

// Lookups remember per component type whether it matches; asked again and in any
// order, they must give what a dynamic_cast gives.
struct Shape : Component {};
struct Square : Shape {};
// Not a Component, so a lookup for it can only succeed through a class that has both as bases.
struct Paint {
    virtual ~Paint() = default;
    int colour = 7;
};
// The Paint part need not lie at the address of the Component part. A lookup that remembers only
// that the type matches must still adjust the pointer, which the checks on Paint and its colour
// would show.
struct PaintedSquare : Square, Paint {};
struct Label : Component {};

TEST_F(GameObjectTest, LookupsByBaseAndInterfaceStayRightWhenRepeated) {
    GameObject* plain = GameObject::Create("plain");
    Shape* shape = plain->AddComponent<Shape>();
    GameObject* painted = GameObject::Create("painted");
    Label* label = painted->AddComponent<Label>();
    PaintedSquare* square = painted->AddComponent<PaintedSquare>();
    // The first round lets the answers be remembered and the later ones reuse them. Hits and
    // misses for one type alternate between the two objects, so an answer kept for the wrong
    // component type would show.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(painted->GetComponent<Square>(), square);
        EXPECT_EQ(plain->GetComponent<Square>(), nullptr);
        EXPECT_EQ(plain->GetComponent<Shape>(), shape);
        EXPECT_EQ(painted->GetComponent<Shape>(), static_cast<Shape*>(square));
        EXPECT_EQ(painted->GetComponent<Paint>(), static_cast<Paint*>(square));
        EXPECT_EQ(painted->GetComponent<Paint>()->colour, 7);
        EXPECT_EQ(plain->GetComponent<Paint>(), nullptr);
        EXPECT_EQ(painted->GetComponent<Label>(), label);
        EXPECT_EQ(plain->GetComponent<Label>(), nullptr);
        // Transform, Label and PaintedSquare, the last counted once although it has several bases.
        EXPECT_EQ(painted->GetComponents<Component>().size(), 3u);
    }
}

TEST_F(GameObjectTest, FindingByNameAndTagSeesOnlyActiveLiveObjects) {
    GameObject* quad = GameObject::Create("brick");
    quad->SetTag("Quad");
    GameObject* hidden = GameObject::Create("hidden brick");
    hidden->SetTag("Quad");
    hidden->SetActive(false);
    GameObject* doomed = GameObject::Create("doomed");
    doomed->SetTag("Quad");
    EXPECT_EQ(GameObject::Find("brick"), quad);
    EXPECT_EQ(GameObject::Find("hidden brick"), nullptr);
    // Counts the brick and the doomed one; the hidden object has the tag but is inactive.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Quad").size(), 2u);
    // No frame runs between this and the next search, so the object must drop out of the results
    // at once.
    DestroyImmediate(doomed);
    EXPECT_EQ(GameObject::FindWithTag("Quad"), quad);
    // The transform passes both questions on to its object, so callers holding only a transform
    // can ask it directly.
    EXPECT_TRUE(quad->transform()->CompareTag("Quad"));
    EXPECT_EQ(quad->transform()->GetComponent<Transform>(), quad->transform());
}

TEST_F(GameObjectTest, AThrowingHookIsLoggedAndTheOthersStillRun) {
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("broken update"); }
    };
    GameObject::Create("bad")->AddComponent<Thrower>();
    // Made after the thrower and so behind it in the pass. Two updates in two frames show that the
    // exception ended neither the pass nor the next frame.
    Tracer* good = GameObject::Create("good")->AddComponent<Tracer>(&journal);
    RunFrames(2);
    EXPECT_EQ(good->updates, 2);
    // The logged text names the hook and the object as well as the exception's own message.
    EXPECT_TRUE(LogContains(LogLevel::Exception, "Update of 'bad' threw: broken update"));
}

TEST_F(GameObjectTest, InstantiateWakesAfterTheBuilderConfiguredTheTree) {
    Template brick("Brick", [this](GameObject& root) {
        auto* tracer = root.AddComponent<Tracer>(&journal);
        // Elsewhere AddComponent wakes the component before it returns. While the builder runs,
        // waking is held back, so this value arrives first and Awake sees "by builder".
        tracer->configured = "by builder";
        GameObject::Create("part", root.transform())->AddComponent<Tracer>(&journal);
    });
    Template copy = brick;
    // A copy equals its source, but a template made separately under the same name does not, so
    // the name alone does not decide.
    EXPECT_EQ(copy, brick);
    EXPECT_FALSE(brick == Template("Brick", nullptr));

    GameObject* holder = GameObject::Create("holder");
    GameObject* made = Instantiate(brick, holder->transform());
    EXPECT_EQ(made->name(), "Brick");
    EXPECT_EQ(made->transform()->parent(), holder->transform());
    EXPECT_EQ(made->GetComponent<Tracer>()->seenInAwake, "by builder");
    // Waking goes object by object from the root: both hooks of Brick, then both of part.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Brick Awake", "Brick OnEnable", "part Awake",
                                                        "part OnEnable"}));
    Tick();
    EXPECT_EQ(journal.lines.back(), "part Start");
}

TEST_F(GameObjectTest, InstantiateAsyncCompletesOnALaterFrame) {
    Template plain("Plain", [](GameObject&) {});
    GameObject* parent = GameObject::Create("parent");
    GameObject* made = nullptr;
    int calls = 0;
    InstantiateAsync(plain, parent->transform(), [&](GameObject* object) {
        made = object;
        ++calls;
    });
    // The callback is not run from inside the call, even for an empty builder; it comes with a
    // later frame.
    EXPECT_EQ(calls, 0);
    Tick();
    ASSERT_EQ(calls, 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform()->parent(), parent->transform());

    InstantiateAsync(plain, parent->transform(), [&](GameObject* object) {
        made = object;
        ++calls;
    });
    // The parent goes before the object is made. The callback still runs, once, and gets null, so
    // a caller waiting for it is not left hanging and must check what it is given.
    DestroyImmediate(parent);
    RunFrames(2);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(made, nullptr);
}

// Takes no place in the start queue or the behaviour list; every hook it has still runs.
class LifeOnlyTracer final : public Component {
public:
    // Read at compile time from the type. This class fits it, having no Start and none of the
    // frame hooks.
    static constexpr bool kLifeHooksOnly = true;
    explicit LifeOnlyTracer(Journal* journal) : journal_(journal) {}

protected:
    // The word "piece" keeps these lines apart from those of a Tracer on the same object, which
    // reports under the same name.
    void Awake() override { journal_->Add(name(), "piece Awake"); }
    void OnEnable() override { journal_->Add(name(), "piece OnEnable"); }
    void OnDisable() override { journal_->Add(name(), "piece OnDisable"); }
    void OnDestroy() override { journal_->Add(name(), "piece OnDestroy"); }

private:
    Journal* journal_;
};

TEST_F(GameObjectTest, AComponentOfLifeHooksOnlyWakesSleepsAndGoesLikeAnyOther) {
    Template visual("Visual", [this](GameObject& root) {
        root.ReserveComponents(2);
        root.AddComponent<LifeOnlyTracer>(&journal);
        root.AddComponent<Tracer>(&journal);
    });
    GameObject* made = Instantiate(visual);
    Tick();
    auto* piece = made->GetComponent<LifeOnlyTracer>();
    // Both components follow the object off and on, in the order they were attached.
    made->SetActive(false);
    made->SetActive(true);
    // Touches the piece alone, so this pair of lines has no partner from the tracer.
    piece->SetEnabled(false);
    piece->SetEnabled(true);
    Tick();
    // Both components are disabled before either gets OnDestroy, as with ordinary ones. The single
    // "Visual Start" in the list comes from the tracer.
    Destroy(made);
    Tick();
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"Visual piece Awake", "Visual piece OnEnable", "Visual Awake", "Visual OnEnable",
                                        "Visual Start", "Visual piece OnDisable", "Visual OnDisable",
                                        "Visual piece OnEnable", "Visual OnEnable", "Visual piece OnDisable",
                                        "Visual piece OnEnable", "Visual piece OnDisable", "Visual OnDisable",
                                        "Visual piece OnDestroy", "Visual OnDestroy"}));
}

TEST_F(GameObjectTest, ATemplateInstantiatedWhileAnotherWakesWakesToo) {
    Template inner("Inner", [this](GameObject& root) {
        // Three components give six lines, each one's Awake directly followed by its OnEnable.
        for (int i = 0; i < 3; ++i) root.AddComponent<LifeOnlyTracer>(&journal);
    });
    struct Spawner : Component {
        explicit Spawner(Template made) : made_(std::move(made)) {}
        // Starts a second round of waking while the outer object's own is under way. The inner one
        // must finish inside this call and leave the outer list as it was, or the outer piece
        // would be missed or woken twice.
        void Awake() override { Instantiate(made_); }
        Template made_;
    };
    Template outer("Outer", [&](GameObject& root) {
        // Attached ahead of the piece, so the six Inner lines come before the two of Outer.
        root.AddComponent<Spawner>(inner);
        root.AddComponent<LifeOnlyTracer>(&journal);
    });
    Instantiate(outer);
    // Instantiated with no waking under way, to show that the nested round left nothing behind:
    // six more lines, fourteen in all.
    Instantiate(inner);
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"Inner piece Awake", "Inner piece OnEnable", "Inner piece Awake",
                                        "Inner piece OnEnable", "Inner piece Awake", "Inner piece OnEnable",
                                        "Outer piece Awake", "Outer piece OnEnable", "Inner piece Awake",
                                        "Inner piece OnEnable", "Inner piece Awake", "Inner piece OnEnable",
                                        "Inner piece Awake", "Inner piece OnEnable"}));
}

// The life record is made by the first handle; one taken while the object waits to go,
// or held by a component's handle only, must still read none once it has gone.
TEST_F(GameObjectTest, AHandleTakenLateStillReadsNoneOnceTheObjectHasGone) {
    // Hides the fixture's journal. A local is enough here because the Tick below destroys the
    // tracer, and its last hook runs, while this one still exists.
    Journal journal;
    GameObject* object = GameObject::Create("late");
    Tracer* tracer = object->AddComponent<Tracer>(&journal);
    Destroy(object);
    // The first handle to this object, made only after Destroy was called. It has to be tied to
    // the object's end just like one taken earlier.
    Handle<GameObject> takenWhileGoing(object);
    // Points at the component and not at the object, and must turn to none although only the
    // object was destroyed.
    Handle<Tracer> componentHandle(tracer);
    EXPECT_EQ(takenWhileGoing.get(), object) << "it lives until the end of the frame";
    Tick();
    EXPECT_EQ(takenWhileGoing.get(), nullptr);
    EXPECT_EQ(componentHandle.get(), nullptr);
}

}  // namespace
}  // namespace engine
