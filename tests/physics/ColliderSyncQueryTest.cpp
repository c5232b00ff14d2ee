#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ReferenceFrame.h"
#include "engine/Transform.h"
#include "physics/BoxCollider.h"
#include "physics/Physics.h"
#include "support/TestWorld.h"

// Between two queries of one physics step nothing calls SyncAll: the query itself must
// find whatever changed since the one before. A container holds a stack announced as
// the frame, a figure in the stack with one brick, a brick hanging in the container
// outside the frame, and an empty holder off to the side.
namespace physics {
namespace {

using engine::GameObject;
using engine::ReferenceFrame;
using engine::Vector3;

class ColliderSyncQueryTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        container = GameObject::Create("container");
        stack = GameObject::Create("stack", container->transform());
        ReferenceFrame::Announce(*stack->transform());
        figure = GameObject::Create("figure", stack->transform());
        side = GameObject::Create("side", container->transform());
        side->transform()->SetLocalPosition({-2, 0, 0});
        brick = AddBrick(figure, {0, 0, 0});
        loose = AddBrick(container, {2, 0, 0});
    }

    static BoxCollider* AddBrick(GameObject* parent, Vector3 localPosition) {
        GameObject* object = GameObject::Create("brick", parent->transform());
        object->transform()->SetLocalPosition(localPosition);
        BoxCollider* collider = object->AddComponent<BoxCollider>();
        collider->SetSize({0.2f, 0.2f, 0.2f});
        return collider;
    }

    // The collider a ray straight down through (x, z) meets first, or nullptr.
    static const BoxCollider* Below(float x, float z = 0) {
        RaycastHit hit;
        if (!Physics::Raycast({x, 1, z}, Vector3::down(), hit, 2)) return nullptr;
        return hit.collider;
    }

public:
    GameObject* container = nullptr;
    GameObject* stack = nullptr;
    GameObject* figure = nullptr;
    GameObject* side = nullptr;
    BoxCollider* brick = nullptr;
    BoxCollider* loose = nullptr;
};

TEST_F(ColliderSyncQueryTest, AQueryFindsWhatChangedSinceTheQueryBefore) {
    struct Probe {
        float x;
        // Null for a ray that meets nothing.
        std::function<const BoxCollider*(ColliderSyncQueryTest&)> expected;
    };
    struct Case {
        std::string name;
        std::function<void(ColliderSyncQueryTest&)> change;
        std::vector<Probe> probes;
    };
    const auto none = [](ColliderSyncQueryTest&) -> const BoxCollider* { return nullptr; };
    const auto theBrick = [](ColliderSyncQueryTest& t) -> const BoxCollider* { return t.brick; };
    const auto theLoose = [](ColliderSyncQueryTest& t) -> const BoxCollider* { return t.loose; };
    BoxCollider* added = nullptr;
    const std::vector<Case> cases = {
        {"moved", [](ColliderSyncQueryTest& t) { t.brick->transform()->SetLocalPosition({1, 0, 0}); },
         {{1, theBrick}, {0, none}}},
        {"its parent moved", [](ColliderSyncQueryTest& t) { t.figure->transform()->SetLocalPosition({1, 0, 0}); },
         {{1, theBrick}, {0, none}}},
        {"the frame moved", [](ColliderSyncQueryTest& t) { t.stack->transform()->SetLocalPosition({1, 0, 0}); },
         {{1, theBrick}, {0, none}, {2, theLoose}}},
        {"moved outside the frame", [](ColliderSyncQueryTest& t) { t.loose->transform()->SetLocalPosition({3, 0, 0}); },
         {{3, theLoose}, {2, none}}},
        {"scaled", [](ColliderSyncQueryTest& t) { t.brick->transform()->SetLocalScale({8, 1, 1}); },
         {{0.7f, theBrick}}},
        {"re-parented within the frame",
         [](ColliderSyncQueryTest& t) {
             GameObject* other = GameObject::Create("other figure", t.stack->transform());
             other->transform()->SetLocalPosition({1, 0, 0});
             t.brick->transform()->SetParent(other->transform(), false);
         },
         {{1, theBrick}, {0, none}}},
        {"re-parented out of the frame",
         [](ColliderSyncQueryTest& t) { t.brick->transform()->SetParent(t.side->transform(), false); },
         {{-2, theBrick}, {0, none}}},
        {"re-parented into the frame",
         [](ColliderSyncQueryTest& t) { t.loose->transform()->SetParent(t.figure->transform(), false); },
         {{2, theLoose}}},
        {"disabled", [](ColliderSyncQueryTest& t) { t.brick->SetEnabled(false); }, {{0, none}}},
        {"its object deactivated", [](ColliderSyncQueryTest& t) { t.loose->gameObject()->SetActive(false); },
         {{2, none}}},
        {"destroyed", [](ColliderSyncQueryTest& t) { engine::DestroyImmediate(t.brick->gameObject()); }, {{0, none}}},
        {"added", [&added](ColliderSyncQueryTest& t) { added = AddBrick(t.figure, {-1, 0, 0}); },
         {{-1, [&added](ColliderSyncQueryTest&) -> const BoxCollider* { return added; }}}},
    };
    for (const Case& c : cases) {
        // Each case starts from the scene as set up.
        if (&c != &cases.front()) {
            TearDown();
            SetUp();
        }
        EXPECT_EQ(Below(0), brick) << c.name << ": before";
        EXPECT_EQ(Below(2), loose) << c.name << ": before";
        c.change(*this);
        for (const Probe& probe : c.probes) EXPECT_EQ(Below(probe.x), probe.expected(*this)) << c.name << " at " << probe.x;
    }
}

// Coming back needs no transform to change at all: the query must still see it.
TEST_F(ColliderSyncQueryTest, AQueryFindsAColliderEnabledAgainWithNothingElseChanged) {
    brick->SetEnabled(false);
    loose->gameObject()->SetActive(false);
    EXPECT_EQ(Below(0), nullptr);
    EXPECT_EQ(Below(2), nullptr);
    brick->SetEnabled(true);
    EXPECT_EQ(Below(0), brick);
    loose->gameObject()->SetActive(true);
    EXPECT_EQ(Below(2), loose);
    // Moved while away, then back: it is found where it went, not where it left.
    brick->SetEnabled(false);
    Below(0);
    brick->transform()->SetLocalPosition({1, 0, 0});
    Below(0);
    brick->SetEnabled(true);
    EXPECT_EQ(Below(1), brick);
    EXPECT_EQ(Below(0), nullptr);
}

}  // namespace
}  // namespace physics
