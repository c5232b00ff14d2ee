/*
 * Checks the pool that hands out theme visuals: how instances are named, reused, re-dressed,
 * released and destroyed. GetInstance first looks for an idle instance of the template's own pool,
 * then for an offered idle one of the same family, and builds a new one only when both fail. The
 * tests follow instances by pointer, and tell reuse from building by the number in the object's
 * name. All pool state is static, so the fixture resets it before each test.
 */
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "gameplay/PoolManager.h"
#include "support/TestWorld.h"

namespace {

// A poolable that behaves as the theme visuals do: active under a user, inactive
// under the pool's container when released.
class TestVisual : public PoolManager::IPoolable {
public:
    // Reported through sceneIndex; ReleaseFromScene compares it with the scene it is given.
    int scene = 0;
    bool isActive = false;
    // Counts real wake-ups only, since Activate returns early on an active visual.
    int activations = 0;

    // What the template that built or last re-dressed it set.
    std::string look;

    int sceneIndex() const override { return scene; }
    bool active() const override { return isActive; }
    void Activate() override {
        if (isActive) return;
        isActive = true;
        ++activations;
        gameObject()->SetActive(true);
    }
    // The early return means one use is reported to the pool only once. The object is put to sleep
    // and the flag cleared before OnReleased, so the pool receives an instance that is already
    // idle and can move it under its container.
    void Release() override {
        if (!isActive) return;
        gameObject()->SetActive(false);
        isActive = false;
        PoolManager::OnReleased(transform());
    }
};

class PoolManagerTest : public TestWorld {
protected:
    // Pools and counters from an earlier test would change the numbers in the names and the
    // indices into poolContainers.
    void SetUp() override {
        TestWorld::SetUp();
        PoolManager::Reset();
    }

    // Has a builder but no family and no dressing function, so its instances are reused only by
    // their own pool.
    static engine::Template VisualTemplate(const std::string& name) {
        return engine::Template(name, [](engine::GameObject& root) { root.AddComponent<TestVisual>(); });
    }

    // A template of a family whose trees differ only in their look.
    static engine::Template LookTemplate(const std::string& name, const void* family) {
        // The same function dresses a new tree and re-dresses an old one, so both end with the
        // same look. It reads the TestVisual, so the builder must add that component before
        // calling it. The name is captured by copy because the template outlives this call.
        auto dress = [name](engine::GameObject& root) { root.GetComponent<TestVisual>()->look = name; };
        auto build = [dress](engine::GameObject& root) {
            root.AddComponent<TestVisual>();
            dress(root);
        };
        return engine::Template(name, build, family, dress);
    }
};

// Each template counts its own instances, so the ball between the cubes doesn't disturb their
// numbers. Pools stand in the order of first use, which makes index 0 the cube pool, with three
// built.
TEST_F(PoolManagerTest, InstancesAreNamedPerTemplateFromZero) {
    const engine::Template cube = VisualTemplate("Cube");
    const engine::Template ball = VisualTemplate("Ball");
    std::vector<std::string> names;
    for (const engine::Template* prefab : {&cube, &cube, &ball, &cube}) {
        TestVisual* visual = PoolManager::GetInstance<TestVisual>(*prefab);
        ASSERT_NE(visual, nullptr);
        EXPECT_TRUE(visual->active());
        EXPECT_EQ(visual->transform()->parent(), nullptr);
        names.push_back(visual->gameObject()->name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Cube 0", "Cube 1", "Ball 0", "Cube 2"}));
    ASSERT_EQ(PoolManager::poolContainers.size(), 2u);
    EXPECT_EQ(PoolManager::poolContainers[0].counter, 3);
}

// The first instance is released while it hangs under a user object, so the test sees it move from
// the user to the pool's container, and then to no parent when it is handed out again.
TEST_F(PoolManagerTest, AReleasedInstanceIsHandedOutBeforeANewOneIsMade) {
    const engine::Template cube = VisualTemplate("Cube");
    TestVisual* first = PoolManager::GetInstance<TestVisual>(cube);
    TestVisual* second = PoolManager::GetInstance<TestVisual>(cube);
    engine::GameObject* user = engine::GameObject::Create("User");
    first->transform()->SetParent(user->transform());

    first->Release();
    EXPECT_EQ(first->transform()->parent(), PoolManager::container()->transform());
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_EQ(PoolManager::container()->name(), "PoolManager");
    EXPECT_TRUE(PoolManager::container()->dontDestroyOnLoad());

    TestVisual* again = PoolManager::GetInstance<TestVisual>(cube);
    EXPECT_EQ(again, first);
    EXPECT_NE(again, second);
    // One activation from the first use and one from the reuse.
    EXPECT_EQ(again->activations, 2);
    EXPECT_EQ(again->transform()->parent(), nullptr) << "handed out detached";
    EXPECT_EQ(PoolManager::poolContainers[0].counter, 2) << "no new instance was made";
}

// Hand-outs and releases of two templates interleaved, as a theme switch does them:
// each hand-out takes the first free instance of its pool in pool order.
TEST_F(PoolManagerTest, EachHandOutTakesTheFirstFreeInstanceOfItsTemplate) {
    const engine::Template cube = VisualTemplate("Cube");
    const engine::Template ball = VisualTemplate("Ball");
    std::vector<TestVisual*> cubes, balls;
    for (int i = 0; i < 3; ++i) {
        cubes.push_back(PoolManager::GetInstance<TestVisual>(cube));
        balls.push_back(PoolManager::GetInstance<TestVisual>(ball));
    }
    cubes[0]->Release();
    EXPECT_EQ(PoolManager::GetInstance<TestVisual>(cube), cubes[0]);
    balls[0]->Release();
    EXPECT_EQ(PoolManager::GetInstance<TestVisual>(ball), balls[0]);
    // Cube 2 is released before cube 0, yet cube 0 is handed out first below: the position in the
    // pool decides, not the order of release.
    cubes[2]->Release();
    cubes[0]->Release();
    balls[1]->Release();
    EXPECT_EQ(PoolManager::GetInstance<TestVisual>(ball), balls[1]);
    EXPECT_EQ(PoolManager::GetInstance<TestVisual>(cube), cubes[0]);
    EXPECT_EQ(PoolManager::GetInstance<TestVisual>(cube), cubes[2]);
    balls[0]->Release();
    cubes[1]->Release();
    EXPECT_EQ(PoolManager::GetInstance<TestVisual>(cube), cubes[1]);
    EXPECT_EQ(PoolManager::GetInstance<TestVisual>(ball), balls[0]);
    // By now each of the three balls and three cubes is in use again, so both requests must build,
    // and the numbers go on at 3.
    EXPECT_EQ(PoolManager::GetInstance<TestVisual>(ball)->gameObject()->name(), "Ball 3");
    EXPECT_EQ(PoolManager::GetInstance<TestVisual>(cube)->gameObject()->name(), "Cube 3");
}

// A pool out of idle instances re-dresses an idle one of an offered pool of its family
// instead of building one; the instance then belongs to it alone.
TEST_F(PoolManagerTest, AnOfferedIdleInstanceIsRedressedForATemplateOfItsFamily) {
    // A family is known by its address alone, and the values don't matter. Two separate static
    // objects are certain to have different addresses, which stay valid for the whole run.
    static const char family = 0, otherFamily = 0;
    const engine::Template night = LookTemplate("Night", &family);
    const engine::Template day = LookTemplate("Day", &family);
    const engine::Template stranger = LookTemplate("Stranger", &otherFamily);
    TestVisual* inUse = PoolManager::GetInstance<TestVisual>(night);
    TestVisual* idle = PoolManager::GetInstance<TestVisual>(night);
    idle->Release();

    // This request builds Day 0, which is why the re-dressed instance becomes Day 1 further down.
    EXPECT_NE(PoolManager::GetInstance<TestVisual>(day), idle) << "not offered: built";
    PoolManager::OfferIdleOf(night);
    EXPECT_NE(PoolManager::GetInstance<TestVisual>(stranger), idle) << "another family: built";
    TestVisual* redressed = PoolManager::GetInstance<TestVisual>(day);
    // ASSERT stops the test here if another instance came back, since the checks below are about
    // the moved one.
    ASSERT_EQ(redressed, idle);
    EXPECT_EQ(redressed->look, "Day");
    EXPECT_TRUE(redressed->active());
    // The instance takes the next number of its new pool, so its old name Night 1 is gone.
    EXPECT_EQ(redressed->gameObject()->name(), "Day 1");

    // Released again, it is the only idle instance around. Night must build a new one rather than
    // take it back, and Day must find it in its own pool.
    redressed->Release();
    TestVisual* nightAgain = PoolManager::GetInstance<TestVisual>(night);
    EXPECT_NE(nightAgain, redressed) << "it left the pool it came from";
    EXPECT_NE(nightAgain, inUse);
    EXPECT_EQ(nightAgain->look, "Night");
    EXPECT_EQ(PoolManager::GetInstance<TestVisual>(day), redressed) << "and is its new pool's";
}

// An offer covers the instances idle when it is made, and lasts until EndOffers.
TEST_F(PoolManagerTest, AnOfferCoversTheInstancesIdleThenAndEndsWithEndOffers) {
    // Nights 0 and 1 are idle when the offer is made and night 2 becomes idle afterwards. Night's
    // own request takes 0 although it was on offer, so Day gets 1. Night 2 was not covered, so the
    // next Day is built.
    static const char family = 0;
    const engine::Template night = LookTemplate("Night", &family);
    const engine::Template day = LookTemplate("Day", &family);
    std::vector<TestVisual*> nights;
    for (int i = 0; i < 3; ++i) nights.push_back(PoolManager::GetInstance<TestVisual>(night));
    nights[0]->Release();
    nights[1]->Release();
    PoolManager::OfferIdleOf(night);
    nights[2]->Release();
    EXPECT_EQ(PoolManager::GetInstance<TestVisual>(night), nights[0]) << "handed out by its own pool";
    EXPECT_EQ(PoolManager::GetInstance<TestVisual>(day), nights[1]);
    TestVisual* built = PoolManager::GetInstance<TestVisual>(day);
    EXPECT_NE(built, nights[2]) << "given back after the offer";
    EXPECT_EQ(built->look, "Day");

    built->Release();
    PoolManager::OfferIdleOf(day);
    PoolManager::EndOffers();
    EXPECT_NE(PoolManager::GetInstance<TestVisual>(night), built);
}

// Instances about to be destroyed are re-dressed before spares that would stay.
TEST_F(PoolManagerTest, LeavingInstancesAreTakenBeforeSpares) {
    // The spare is offered first and the leaving one second, yet the leaving one is taken first,
    // so the kind of offer decides and not the order of the calls. The second request shows that
    // spares are still used once nothing leaving is left.
    static const char family = 0;
    const engine::Template spare = LookTemplate("Spare", &family);
    const engine::Template leaving = LookTemplate("Leaving", &family);
    const engine::Template shown = LookTemplate("Shown", &family);
    TestVisual* spareVisual = PoolManager::GetInstance<TestVisual>(spare);
    TestVisual* leavingVisual = PoolManager::GetInstance<TestVisual>(leaving);
    spareVisual->Release();
    leavingVisual->Release();
    PoolManager::OfferIdleOf(spare, PoolManager::Offer::Spares);
    PoolManager::OfferIdleOf(leaving, PoolManager::Offer::Leaving);
    EXPECT_EQ(PoolManager::GetInstance<TestVisual>(shown), leavingVisual);
    EXPECT_EQ(PoolManager::GetInstance<TestVisual>(shown), spareVisual);
    EXPECT_EQ(spareVisual->look, "Shown");
}

// The request is refused before a pool is made for it, so poolContainers stays empty and the
// caller has to handle a null result.
TEST_F(PoolManagerTest, AnEmptyTemplateIsAnErrorAndGivesNothing) {
    EXPECT_EQ(PoolManager::GetInstance<TestVisual>(engine::Template()), nullptr);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "Prefab can't be null"));
    EXPECT_TRUE(PoolManager::poolContainers.empty());
}

TEST_F(PoolManagerTest, ReleaseFromSceneReleasesOnlyThatScenesInstances) {
    const engine::Template cube = VisualTemplate("Cube");
    TestVisual* inMenu = PoolManager::GetInstance<TestVisual>(cube);
    TestVisual* inGame = PoolManager::GetInstance<TestVisual>(cube);
    // The scene is set on the instances after they are handed out; it is a property of each
    // instance, so one pool can serve several scenes at once.
    inMenu->scene = 0;
    inGame->scene = 1;
    PoolManager::ReleaseFromScene(1);
    EXPECT_TRUE(inMenu->active());
    EXPECT_FALSE(inGame->active());
}

TEST_F(PoolManagerTest, DestroyUnusedDestroysOnlyReleasedInstances) {
    const engine::Template cube = VisualTemplate("Cube");
    TestVisual* kept = PoolManager::GetInstance<TestVisual>(cube);
    TestVisual* released = PoolManager::GetInstance<TestVisual>(cube);
    released->Release();
    // A handle is used because the raw pointer would dangle once the instance is gone, while the
    // handle turns null.
    engine::Handle<TestVisual> releasedHandle(released);
    PoolManager::DestroyUnused();
    // Destruction finishes during the frame, so the handle is checked only after a tick.
    Tick();
    EXPECT_FALSE(releasedHandle.get());
    ASSERT_EQ(PoolManager::poolContainers[0].pool.size(), 1u);
    EXPECT_EQ(PoolManager::poolContainers[0].pool[0].get(), kept);
    // The counter doesn't go back when instances are destroyed. Cubes 0 and 1 were built, so the
    // next is Cube 2 although only one is left in the pool.
    EXPECT_EQ(PoolManager::GetInstance<TestVisual>(cube)->gameObject()->name(), "Cube 2");
}

// An instance parented to its user dies with it, without ever being released. The next request
// must not return the dead entry: it builds Cube 1, and after it the pool holds that one alone.
TEST_F(PoolManagerTest, AnInstanceDestroyedWithItsUserLeavesThePool) {
    const engine::Template cube = VisualTemplate("Cube");
    TestVisual* visual = PoolManager::GetInstance<TestVisual>(cube);
    engine::GameObject* user = engine::GameObject::Create("User");
    visual->transform()->SetParent(user->transform());
    engine::Destroy(user);
    Tick();
    TestVisual* fresh = PoolManager::GetInstance<TestVisual>(cube);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->gameObject()->name(), "Cube 1");
    EXPECT_EQ(PoolManager::poolContainers[0].pool.size(), 1u);
}

TEST_F(PoolManagerTest, PrepareSeesTheInstanceAsleepJustBeforeItWakes) {
    const engine::Template cube = VisualTemplate("Cube");
    TestVisual* released = PoolManager::GetInstance<TestVisual>(cube);
    released->Release();
    // A snapshot of the visual taken inside the callback, since its state has already changed by
    // the time GetInstance returns.
    struct Seen {
        TestVisual* visual;
        bool active;
        bool objectActive;
        int activations;
    };
    std::vector<Seen> seen;
    auto prepare = [&seen](TestVisual& visual) {
        seen.push_back({&visual, visual.active(), visual.gameObject()->activeInHierarchy(), visual.activations});
    };
    // The first request reuses the idle cube and the second finds nothing idle and builds, so the
    // two calls cover both ways an instance can be handed out.
    TestVisual* reused = PoolManager::GetInstance<TestVisual>(cube, prepare);
    TestVisual* fresh = PoolManager::GetInstance<TestVisual>(cube, prepare);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].visual, released);
    EXPECT_EQ(reused, released);
    EXPECT_FALSE(seen[0].active);
    EXPECT_FALSE(seen[0].objectActive) << "a released instance must still sleep while it is prepared";
    // The single activation is from its first use; a count of 2 would mean the callback ran too
    // late.
    EXPECT_EQ(seen[0].activations, 1) << "prepared after its second activation";
    EXPECT_EQ(seen[1].visual, fresh);
    // A new instance is prepared before its first activation, so the count is still zero.
    EXPECT_EQ(seen[1].activations, 0);
    EXPECT_TRUE(reused->active() && fresh->active());
    // The empty template returns null before the callback is reached, so prepare can take its
    // argument by reference.
    EXPECT_EQ(PoolManager::GetInstance<TestVisual>(engine::Template(), prepare), nullptr);
    EXPECT_EQ(seen.size(), 2u) << "nothing to prepare for an empty template";
}

}  // namespace
