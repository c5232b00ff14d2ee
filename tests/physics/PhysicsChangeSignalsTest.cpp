/*
 * Pins down two counters and the lists of boxes behind them, which tell a holder of cached query
 * answers what has gone stale. Each test reads both counters after a sync, makes a change, syncs
 * again and looks at which counter moved or which places were recorded. An earlier reading doubles
 * as the mark from which the recorded changes are asked for. The last test covers a separate
 * counter, the number of queries made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "physics/BoxCollider.h"
#include "physics/ColliderSync.h"
#include "physics/Physics.h"
#include "support/TestWorld.h"

// What a cache of query answers may rely on: the structure version moves with every
// change but a move, and the local-move count with moves that are not a parent's.
namespace physics {
namespace {

using engine::GameObject;
using engine::Vector3;

class PhysicsChangeSignalsTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        parent = GameObject::Create("parent");
        box = GameObject::Create("box", parent->transform());
        collider = box->AddComponent<BoxCollider>();
        collider->SetSize({0.2f, 0.2f, 0.2f});
        ColliderSync::Default().SyncAll();
    }

    // The values are compared only for being different, so a change may raise a counter by more
    // than one. Kept from before a change, they also mark where to start reading the records.
    struct Signals {
        std::uint64_t structure;
        std::uint64_t localMoves;
    };
    static Signals Read() {
        // Moves become visible to the counters through a sync, so one comes before both are read.
        // The reading before a change then also clears away whatever was pending.
        ColliderSync::Default().SyncAll();
        return {Physics::DefaultWorld().structureVersion(), ColliderSync::Default().localMoves()};
    }

public:
    // Lets a case, which holds only a reference to the fixture, end the frame so that an object it
    // destroyed is really gone.
    void EndFrame() { Tick(); }

    GameObject* parent = nullptr;
    GameObject* box = nullptr;
    BoxCollider* collider = nullptr;
};

TEST_F(PhysicsChangeSignalsTest, EachChangeMovesTheSignalItShould) {
    struct Case {
        std::string name;
        bool structure;
        bool localMove;
        std::function<void(PhysicsChangeSignalsTest&)> change;
    };
    // The cases run in order on one scene. The box leaves its parent in the fourth and stays at
    // the top level, and it is enabled again by the same case that moves it while disabled.
    const std::vector<Case> cases = {
        {"parent turned and moved", false, false,
         [](PhysicsChangeSignalsTest& t) {
             t.parent->transform()->SetLocalEulerAngles({0.0f, 12.0f, 0.0f});
             t.parent->transform()->SetLocalPosition({0.0f, 0.3f, 0.0f});
         }},
        {"same place set again", false, false,
         [](PhysicsChangeSignalsTest& t) { t.box->transform()->SetLocalPosition(t.box->transform()->localPosition()); }},
        {"moved within its parent", false, true,
         [](PhysicsChangeSignalsTest& t) { t.box->transform()->SetLocalPosition({0.4f, 0.0f, 0.0f}); }},
        {"moved under another parent", false, true,
         [](PhysicsChangeSignalsTest& t) { t.box->transform()->SetParent(nullptr, true); }},
        {"centre changed", false, true, [](PhysicsChangeSignalsTest& t) { t.collider->SetCenter({0.0f, 0.1f, 0.0f}); }},
        {"resized", true, false, [](PhysicsChangeSignalsTest& t) { t.collider->SetSize({0.4f, 0.2f, 0.2f}); }},
        {"retagged", true, false, [](PhysicsChangeSignalsTest& t) { t.collider->SetTag("Quad"); }},
        {"disabled", true, false, [](PhysicsChangeSignalsTest& t) { t.collider->SetEnabled(false); }},
        {"moved while disabled, then enabled", true, true,
         [](PhysicsChangeSignalsTest& t) {
             // The collider is out of the world during this move, yet the local-move count must
             // still rise once it is back, or a cache would miss that the box returned somewhere
             // else.
             t.box->transform()->SetLocalPosition({0.1f, 0.0f, 0.3f});
             t.collider->SetEnabled(true);
         }},
        {"moved back and forth between two syncs", false, false,
         [](PhysicsChangeSignalsTest& t) {
             const Vector3 place = t.box->transform()->localPosition();
             t.box->transform()->SetLocalPosition({0.5f, 0.5f, 0.5f});
             // A sync compares with the place seen by the sync before it, so a detour that ends
             // where it began leaves no trace in either counter.
             t.box->transform()->SetLocalPosition(place);
         }},
        {"scaled within its parent", true, true,
         [](PhysicsChangeSignalsTest& t) { t.box->transform()->SetLocalScale({1.0f, 2.0f, 1.0f}); }},
        {"disabled again", true, false, [](PhysicsChangeSignalsTest& t) { t.collider->SetEnabled(false); }},
        // A new box is also seen arriving in its parent.
        {"added", true, true,
         [](PhysicsChangeSignalsTest& t) { GameObject::Create("other", t.parent->transform())->AddComponent<BoxCollider>(); }},
    };
    for (const Case& c : cases) {
        const Signals before = Read();
        c.change(*this);
        const Signals after = Read();
        EXPECT_EQ(after.structure != before.structure, c.structure) << c.name;
        EXPECT_EQ(after.localMoves != before.localMoves, c.localMove) << c.name;
    }
}

// Whoever caches answers near boxes drops only what a change could reach: each change
// is recorded where the box stood before it and after it.
TEST_F(PhysicsChangeSignalsTest, EachChangeIsRecordedWhereTheBoxStoodBeforeAndAfter) {
    struct Case {
        std::string name;
        // Listed in rising order, because the centres found are sorted before they are compared.
        // Each case starts where the last one ended: a move from 0 to 0.4 records both, then a
        // centre shifted by 0.2 records 0.4 and 0.6.
        std::vector<float> xs;  // the centres recorded, along x
        std::function<void(PhysicsChangeSignalsTest&)> change;
    };
    const std::vector<Case> cases = {
        {"moved within its parent", {0.0f, 0.4f},
         [](PhysicsChangeSignalsTest& t) { t.box->transform()->SetLocalPosition({0.4f, 0.0f, 0.0f}); }},
        {"centre changed", {0.4f, 0.6f}, [](PhysicsChangeSignalsTest& t) { t.collider->SetCenter({0.2f, 0.0f, 0.0f}); }},
        {"disabled", {0.6f}, [](PhysicsChangeSignalsTest& t) { t.collider->SetEnabled(false); }},
        {"enabled elsewhere", {0.0f},
         [](PhysicsChangeSignalsTest& t) {
             // Neither this nor the move below is recorded at 0.6, where the box stood when it was
             // disabled: that place was recorded as it left. Only the place it comes back to is
             // new.
             t.collider->SetCenter({0.0f, 0.0f, 0.0f});
             t.box->transform()->SetLocalPosition({0.0f, 0.0f, 0.0f});
             t.collider->SetEnabled(true);
         }},
        {"added", {1.0f},
         [](PhysicsChangeSignalsTest& t) {
             GameObject* other = GameObject::Create("other", t.parent->transform());
             other->transform()->SetLocalPosition({1.0f, 0.0f, 0.0f});
             other->AddComponent<BoxCollider>();
         }},
        {"destroyed", {0.0f},
         [](PhysicsChangeSignalsTest& t) {
             engine::Destroy(t.box);
             t.EndFrame();
         }},
    };
    for (const Case& c : cases) {
        const Signals before = Read();
        c.change(*this);
        // The reading is dropped; the call is there for its sync, without which a move would not
        // be recorded yet.
        Read();
        std::vector<Aabb> recorded;
        ASSERT_TRUE(Physics::DefaultWorld().StructureChangesSince(before.structure, recorded)) << c.name;
        // Adds to the same list as the structure changes, so a case need not say which of the two
        // records holds its boxes.
        ASSERT_TRUE(ColliderSync::Default().LocalMovesSince(before.localMoves, recorded)) << c.name;
        std::vector<float> xs;
        for (const Aabb& bounds : recorded) xs.push_back((bounds.min.x + bounds.max.x) * 0.5f);
        std::sort(xs.begin(), xs.end());
        // One change can be recorded in both lists, as when an added box also counts as a local
        // move, so equal centres are merged. Sorting comes first because unique compares
        // neighbours only.
        xs.erase(std::unique(xs.begin(), xs.end(), [](float a, float b) { return std::fabs(a - b) < 1e-5f; }), xs.end());
        ASSERT_EQ(xs.size(), c.xs.size()) << c.name;
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.xs[i], 1e-5f) << c.name;
    }
}

TEST_F(PhysicsChangeSignalsTest, ARecordThatNoLongerReachesBackSaysSo) {
    const Signals start = Read();
    std::vector<Aabb> recorded;
    // The collider starts enabled and the first step disables it, so each of the 1500 calls is a
    // real change. The last, with i at 1499, leaves it enabled for the moves below.
    for (int i = 0; i < 1500; ++i) collider->SetEnabled(i % 2 == 1);
    const Signals late = Read();
    EXPECT_FALSE(Physics::DefaultWorld().StructureChangesSince(start.structure, recorded)) << "too many changes since";
    EXPECT_TRUE(Physics::DefaultWorld().StructureChangesSince(late.structure, recorded));
    // Nothing has changed since the later reading, so the record reaches back that far and has no
    // box to give.
    EXPECT_TRUE(recorded.empty());
    for (int i = 0; i < 1500; ++i) {
        box->transform()->SetLocalPosition({0.01f * static_cast<float>(i % 2), 0.0f, 0.0f});
        // Every step needs its own sync. The box swings between 0 and 0.01, and with a single sync
        // at the end all of these steps would count as one move at most.
        Read();
    }
    EXPECT_FALSE(ColliderSync::Default().LocalMovesSince(late.localMoves, recorded));
}

TEST_F(PhysicsChangeSignalsTest, EveryQueryIsCounted) {
    RaycastHit hit;
    const std::uint64_t before = Physics::DefaultWorld().queryCount();
    Physics::Raycast({0.0f, 1.0f, 0.0f}, Vector3::down(), hit, 2.0f);
    // A ray without a direction still counts as a query, so the total rises by two whatever the
    // rays meet.
    Physics::Raycast({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, hit, 2.0f);
    EXPECT_EQ(Physics::DefaultWorld().queryCount(), before + 2);
}

}  // namespace
}  // namespace physics
