#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/WorldRunFlags.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

// A component takes part only in the passes whose hook its type overrides, however
// the override comes to it: declared in the type, inherited from a base in between,
// or hidden from GameObject by being private.
class WorldPassesTest : public TestWorld {
protected:
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> journal;
        return journal;
    }

    class UpdateOnly : public Component {
    protected:
        void Update() override { Journal().push_back("update"); }
    };

    class StepsInBase : public Component {
    protected:
        void FixedUpdate() override { Journal().push_back("fixed"); }
    };
    class InheritsSteps : public StepsInBase {
    protected:
        void Update() override { Journal().push_back("update"); }
    };

    class PrivateLate : public Component {
    private:
        void LateUpdate() override { Journal().push_back("late"); }
    };

    class NoFrameHooks : public Component {
    protected:
        void Start() override { Journal().push_back("start"); }
    };

    // One frame with exactly one fixed step before it.
    std::vector<std::string> Frame() {
        Journal().clear();
        Tick(0.02);
        return Journal();
    }
};

TEST_F(WorldPassesTest, EachTypeRunsTheHooksItOverridesAndSitsOnlyInThosePasses) {
    struct Case {
        const char* name;
        Component* (*add)(GameObject&);
        std::vector<std::string> steadyFrame;
        bool inFixedPass;
    };
    const std::vector<Case> cases = {
        {"update only", [](GameObject& o) -> Component* { return o.AddComponent<UpdateOnly>(); }, {"update"}, false},
        {"fixed step inherited", [](GameObject& o) -> Component* { return o.AddComponent<InheritsSteps>(); },
         {"fixed", "update"}, true},
        {"private late hook", [](GameObject& o) -> Component* { return o.AddComponent<PrivateLate>(); }, {"late"},
         false},
        {"no frame hooks", [](GameObject& o) -> Component* { return o.AddComponent<NoFrameHooks>(); }, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* object = GameObject::Create(c.name);
        Component* component = c.add(*object);
        Frame();
        EXPECT_EQ(Frame(), c.steadyFrame);
        EXPECT_EQ(World::Current().FixedStepOrder(*component) != UINT32_MAX, c.inFixedPass);
        Destroy(object);
        Tick(0.02);
    }
}

class Dozer : public Component {
public:
    int steps = 0;
    std::function<void()> onStep;

protected:
    void FixedUpdate() override {
        ++steps;
        if (onStep) onStep();
    }
};

// The pass has found its next member before the hook runs; a hook that changes whether
// a later member may run must still be heard in that same pass.
TEST_F(WorldPassesTest, AHookThatDozesOrWakesALaterMemberIsHeardInTheSamePass) {
    Dozer* first = GameObject::Create("first")->AddComponent<Dozer>();
    Dozer* second = GameObject::Create("second")->AddComponent<Dozer>();
    Dozer* third = GameObject::Create("third")->AddComponent<Dozer>();
    Frame();
    first->onStep = [&] { World::Current().DozeInFixedSteps(*second, true); };
    Frame();
    EXPECT_EQ(second->steps, 1) << "dozed by an earlier hook before its turn";
    EXPECT_EQ(third->steps, 2);
    first->onStep = [&] {
        World::Current().DozeInFixedSteps(*second, false);
        World::Current().DozeInFixedSteps(*third, true);
    };
    Frame();
    EXPECT_EQ(second->steps, 2) << "woken by an earlier hook before its turn";
    EXPECT_EQ(third->steps, 2);
}

// Passing over idle members a word at a time must still land on each raised flag,
// whatever its place in its word, and never report one at or past the bound.
TEST(WorldRunFlagsTest, NextRaisedFindsEachRaisedFlagInOrderWithinTheBound) {
    struct Case {
        size_t size;
        std::vector<size_t> raised;
        size_t bound;
        std::vector<size_t> expected;
    };
    const std::vector<Case> cases = {
        {0, {}, 0, {}},
        {10, {}, 10, {}},
        {200, {0, 63, 64, 127, 128, 199}, 200, {0, 63, 64, 127, 128, 199}},
        {200, {5, 70, 150}, 150, {5, 70}},
        {130, {129}, 130, {129}},
        {64, {63}, 63, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        WorldRunFlags flags;
        for (size_t i = 0; i < c.size; ++i) flags.Append(false);
        for (size_t i : c.raised) flags.Set(i, true);
        std::vector<size_t> found;
        for (size_t i = flags.NextRaised(0, c.bound); i < c.bound; i = flags.NextRaised(i + 1, c.bound))
            found.push_back(i);
        EXPECT_EQ(found, c.expected);
    }
}

TEST(WorldRunFlagsTest, LoweringAndCuttingShorterLeaveNoStaleFlagBehind) {
    WorldRunFlags flags;
    for (size_t i = 0; i < 100; ++i) flags.Append(true);
    flags.Set(10, false);
    EXPECT_EQ(flags.NextRaised(10, 100), 11u);
    flags.Truncate(70);
    EXPECT_EQ(flags.size(), 70u);
    // Members appended after a cut start idle, even where a raised flag used to be.
    for (size_t i = 0; i < 30; ++i) flags.Append(false);
    EXPECT_EQ(flags.NextRaised(70, 100), 100u);
    flags.Truncate(64);
    flags.Append(false);
    EXPECT_FALSE(flags.Test(64));
    EXPECT_TRUE(flags.Test(63));
}

}  // namespace
}  // namespace engine
