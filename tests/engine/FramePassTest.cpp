/*
 * Checks which members the update passes visit, and in what order, as members go idle and come
 * back. Noter writes its object's name on each Update, and Frame runs one frame and returns only
 * that frame's names, so a missing, extra or misplaced member shows at once. Members are made idle
 * by deactivating, disabling or reparenting them, sometimes from inside another member's hook. The
 * last test does the same for fixed steps, with a counter in place of names.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

// The passes skip idle members by a flag of their own; these check that a member
// comes back the moment it can run again, in its attach-order place.
class FramePassTest : public TestWorld {
protected:
    class Noter : public Component {
    public:
        // Update uses it unchecked, so it has to be set after AddComponent and before the next
        // frame, as Make does.
        std::vector<std::string>* journal = nullptr;
        // Runs after the name is noted, so whatever it wakes in the same pass is listed behind its
        // own member.
        std::function<void()> onUpdate;

    protected:
        void Update() override {
            journal->push_back(name());
            if (onUpdate) onUpdate();
        }
    };

    Noter* Make(const std::string& name, Transform* parent = nullptr) {
        GameObject* object = GameObject::Create(name);
        if (parent) object->transform()->SetParent(parent, false);
        Noter* noter = object->AddComponent<Noter>();
        noter->journal = &updates;
        return noter;
    }

    // Returns a copy, because the next call clears the member.
    std::vector<std::string> Frame() {
        updates.clear();
        Tick();
        return updates;
    }

    std::vector<std::string> updates;
};

TEST_F(FramePassTest, AnIdleMemberRunsAgainOnceItCanInItsOwnPlace) {
    // A way to stop the subject and the way to undo it. The subject must be able to run again
    // after back, or the last check of the round fails.
    struct Case {
        const char* name;
        std::function<void(Noter&)> idle;
        std::function<void(Noter&)> back;
    };
    const std::vector<Case> cases = {
        {"deactivated", [](Noter& n) { n.gameObject()->SetActive(false); },
         [](Noter& n) { n.gameObject()->SetActive(true); }},
        {"parent deactivated", [](Noter& n) { n.transform()->parent()->gameObject()->SetActive(false); },
         [](Noter& n) { n.transform()->parent()->gameObject()->SetActive(true); }},
        {"disabled", [](Noter& n) { n.SetEnabled(false); }, [](Noter& n) { n.SetEnabled(true); }},
        {"moved under an inactive parent",
         [](Noter& n) {
             // Nothing on the subject itself is switched off here; only the new parent's state
             // stops it.
             GameObject* hidden = GameObject::Create("hidden");
             hidden->SetActive(false);
             n.transform()->SetParent(hidden->transform(), false);
         },
         [](Noter& n) { n.transform()->SetParent(nullptr, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make("first");
        GameObject* parent = GameObject::Create("parent");
        Noter* subject = Make("subject", parent->transform());
        Make("last");
        ASSERT_EQ(Frame(), (std::vector<std::string>{"first", "subject", "last"}));
        c.idle(*subject);
        EXPECT_EQ(Frame(), (std::vector<std::string>{"first", "last"}));
        // Asked twice, since the first idle frame may be the one that marks the member and the
        // second the one that relies on the mark.
        EXPECT_EQ(Frame(), (std::vector<std::string>{"first", "last"}));
        c.back(*subject);
        EXPECT_EQ(Frame(), (std::vector<std::string>{"first", "subject", "last"}));
        // Empties the world so that the next case sees only its own three members. Destroy waits
        // for the end of a frame, hence the Tick.
        for (GameObject* root : World::Current().RootObjects()) Destroy(root);
        Tick();
    }
}

TEST_F(FramePassTest, AMemberThatNeverStartedRunsAfterItsStart) {
    Make("first");
    GameObject* late = GameObject::Create("late");
    // Off before the component is attached, so it takes part in no frame until it is woken. It
    // still keeps the place between first and last that it got on attaching, though last has run a
    // frame before it.
    late->SetActive(false);
    late->AddComponent<Noter>()->journal = &updates;
    Make("last");
    EXPECT_EQ(Frame(), (std::vector<std::string>{"first", "last"}));
    late->SetActive(true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"first", "late", "last"}));
}

// As when every member was looked at in turn: one woken by an earlier member's hook
// runs in the same pass, one woken by a later member waits for the next frame.
TEST_F(FramePassTest, AMemberWokenDuringThePassRunsOnlyIfItIsStillAhead) {
    Noter* first = Make("first");
    Noter* second = Make("second");
    Noter* third = Make("third");
    Tick();
    second->SetEnabled(false);
    // A frame with second disabled lets the pass find it idle before it is woken again.
    Tick();
    // The pass stands at first and second is still ahead, so second runs in this very frame.
    first->onUpdate = [&] { second->SetEnabled(true); };
    EXPECT_EQ(Frame(), (std::vector<std::string>{"first", "second", "third"}));
    first->onUpdate = nullptr;
    first->SetEnabled(false);
    Tick();
    // Now the pass is already beyond first, which therefore waits for the following frame and then
    // leads it again.
    third->onUpdate = [&] { first->SetEnabled(true); };
    EXPECT_EQ(Frame(), (std::vector<std::string>{"second", "third"}));
    third->onUpdate = nullptr;
    EXPECT_EQ(Frame(), (std::vector<std::string>{"first", "second", "third"}));
}

// Destroying most members closes the holes; the idle flag must move with its member.
TEST_F(FramePassTest, CompactionKeepsOrderAndWhoIsIdle) {
    std::vector<GameObject*> crowd;
    for (int i = 0; i < 40; ++i) crowd.push_back(Make("crowd")->gameObject());
    // Counted from zero, idle is member 40 and running 41 of 45. Once the 43 others have gone,
    // they belong at 0 and 1. A mark left at the old place would let idle run or hold running
    // back.
    Noter* idle = Make("idle");
    Make("running");
    for (int i = 0; i < 3; ++i) crowd.push_back(Make("tail")->gameObject());
    Tick();
    idle->gameObject()->SetActive(false);
    Tick();
    for (GameObject* object : crowd) Destroy(object);
    Tick();
    EXPECT_EQ(Frame(), (std::vector<std::string>{"running"}));
    idle->gameObject()->SetActive(true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"idle", "running"}));
    // A member added after the closing up must go to the end, behind both survivors.
    Make("newcomer");
    Tick();
    EXPECT_EQ(Frame(), (std::vector<std::string>{"idle", "running", "newcomer"}));
}

// Long runs of idle members are passed over in one go; what lies beyond them still
// runs in its place, also when an earlier hook woke it.
TEST_F(FramePassTest, AMemberBeyondManyIdleOnesRunsInItsPlace) {
    Noter* first = Make("first");
    // Fills places 1 to 21 with members that cannot run, which puts woken at 22, behind a long
    // stretch to pass over.
    for (int i = 0; i < 21; ++i) Make("idle")->gameObject()->SetActive(false);
    Noter* woken = Make("woken");
    Make("last");
    Tick();
    woken->SetEnabled(false);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"first", "last"}));
    // Wakes the member while the pass is at place 0. A jump worked out before this hook ran would
    // miss it.
    first->onUpdate = [&] { woken->SetEnabled(true); };
    EXPECT_EQ(Frame(), (std::vector<std::string>{"first", "woken", "last"}));
}

class Stepper : public Component {
public:
    int steps = 0;

protected:
    void FixedUpdate() override { ++steps; }
};

TEST_F(FramePassTest, ADozingMemberIsPassedOverUntilItAsksAgainOrIsEnabledAgain) {
    Stepper* stepper = GameObject::Create("stepper")->AddComponent<Stepper>();
    RunFrames(3, 0.02);
    const int before = stepper->steps;
    // Had it not stepped before, an unchanged count while dozing would prove nothing.
    ASSERT_GT(before, 0);
    World::Current().DozeInFixedSteps(*stepper, true);
    RunFrames(3, 0.02);
    EXPECT_EQ(stepper->steps, before);
    World::Current().DozeInFixedSteps(*stepper, false);
    // One frame of 0.02 s holds one fixed step, so the count rises by exactly one.
    RunFrames(1, 0.02);
    EXPECT_EQ(stepper->steps, before + 1);
    World::Current().DozeInFixedSteps(*stepper, true);
    // The doze is not called off by hand this time: switching the component off and on does it,
    // and the next step brings the count to before + 2.
    stepper->SetEnabled(false);
    stepper->SetEnabled(true);
    RunFrames(1, 0.02);
    EXPECT_EQ(stepper->steps, before + 2) << "enabling again ends the doze";
}

}  // namespace
}  // namespace engine
