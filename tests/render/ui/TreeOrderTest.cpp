/*
 * Checks the two tree comparators by sorting a small hierarchy and comparing the resulting names
 * as one string. SetUp builds the tree and records each object in creation order, and Sorted
 * scrambles a copy before sorting it. The tests then move siblings and reparent a node, so the
 * order has to come from the current tree and not from creation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "render/ui/TreeOrder.h"
#include "support/TestWorld.h"

namespace uikit {
namespace {

using engine::GameObject;

class TreeOrderTest : public TestWorld {
protected:
    // root ─ a ─ a1
    //      │   └ a2 ─ a21
    //      ├ b
    //      └ c ─ c1
    std::vector<GameObject*> objects;

    void SetUp() override {
        TestWorld::SetUp();
        GameObject* root = Make("root", nullptr);
        GameObject* a = Make("a", root);
        Make("a1", a);
        // The inner call runs first, so a2 exists and is recorded before its child a21.
        Make("a21", Make("a2", a));
        Make("b", root);
        Make("c1", Make("c", root));
    }

    GameObject* Make(const std::string& name, GameObject* parent) {
        objects.push_back(GameObject::Create(name, parent ? parent->transform() : nullptr));
        return objects.back();
    }

    GameObject* Named(const std::string& name) const {
        // The search result is used without an end check, so the name must be one that SetUp
        // created.
        return *std::find_if(objects.begin(), objects.end(), [&](GameObject* o) { return o->name() == name; });
    }

    std::string Sorted(bool (*order)(const GameObject*, const GameObject*)) const {
        std::vector<GameObject*> shuffled(objects.rbegin(), objects.rend());
        // Reversing and then rotating by three gives a21 a2 a1 a root c1 c b, which matches
        // neither expected order, so the sort has real work to do.
        std::rotate(shuffled.begin(), shuffled.begin() + 3, shuffled.end());
        std::sort(shuffled.begin(), shuffled.end(), order);
        std::string names;
        for (GameObject* o : shuffled) names += (names.empty() ? "" : " ") + o->name();
        return names;
    }
};

TEST_F(TreeOrderTest, SortsAsADepthFirstWalkMeetsObjectsAndFollowsSiblingMoves) {
    EXPECT_EQ(Sorted(TreeOrder::ParentsFirst), "root a a1 a2 a21 b c c1");
    EXPECT_EQ(Sorted(TreeOrder::ChildrenFirst), "a1 a21 a2 a b c1 c root");
    Named("c")->transform()->SetAsFirstSibling();
    Named("a2")->transform()->SetAsFirstSibling();
    EXPECT_EQ(Sorted(TreeOrder::ParentsFirst), "root c c1 a a2 a21 a1 b");
    EXPECT_EQ(Sorted(TreeOrder::ChildrenFirst), "c1 c a21 a2 a1 a b root");
    // Moving a21 out of a2 and under b must change its place in both orders, though the object
    // itself is the same.
    Named("a21")->transform()->SetParent(Named("b")->transform());
    EXPECT_EQ(Sorted(TreeOrder::ParentsFirst), "root c c1 a a2 a1 b a21");
    EXPECT_EQ(Sorted(TreeOrder::ChildrenFirst), "c1 c a2 a1 a a21 b root");
}

TEST_F(TreeOrderTest, AnObjectIsNeverBeforeItself) {
    for (GameObject* o : objects) {
        // std::sort needs a strict ordering, and a comparator that puts an object before itself
        // breaks that requirement.
        EXPECT_FALSE(TreeOrder::ParentsFirst(o, o)) << o->name();
        EXPECT_FALSE(TreeOrder::ChildrenFirst(o, o)) << o->name();
    }
}

}  // namespace
}  // namespace uikit
