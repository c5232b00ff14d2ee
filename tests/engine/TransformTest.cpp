/*
 * Checks the transform hierarchy: poses composed from parent to child, their cached matrices, and
 * the counters that tell callers what changed. Most tests build a small chain, read some poses so
 * that they are cached, then move or reparent a link and compare the next read with a value worked
 * out independently. Where a quick path must match the plain computation, the comparison is exact
 * or bit by bit; elsewhere a tolerance allows for rounding. Stamps and counts are compared only
 * with earlier readings of their own, so those tests take a reading before each change.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

// Compares each component on its own, so a failure names the axis. The default tolerance suits
// positions of a few units; angles recovered from quaternions need a wider one.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Compares by the angle between the two rotations, since products made in a different order differ
// slightly in their components.
void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected) {
    EXPECT_LT(Quaternion::Angle(actual, expected), 0.05f);
}

class TransformTest : public TestWorld {
protected:
    Transform* Make(const char* name, Transform* parent = nullptr) { return GameObject::Create(name, parent)->transform(); }
};

// Callers that need many children's world positions take them through the parent's
// one matrix instead of each child's own; the two must agree to the last bit.
TEST_F(TransformTest, AChildsWorldPositionIsExactlyItsParentsMatrixAppliedToItsPlace) {
    Transform* root = Make("Root");
    Transform* parent = Make("Parent", root);
    Transform* child = Make("Child", parent);
    for (int i = 0; i < 50; ++i) {
        // The steps mix quarter turns, half turns, odd angles and a height scale growing from 1 to
        // 3.45, so that rounding differs from one pass to the next. A formula that is merely equal
        // in theory would show up in some of them.
        const float f = static_cast<float>(i);
        root->SetLocalPosition({0.3f * f, -1.7f + 0.01f * f, 2.0f});
        root->SetLocalEulerAngles({0.0f, 7.3f * f, 0.0f});
        parent->SetLocalPosition({-0.1f, 0.2f * f - 3.0f, 0.1f});
        parent->SetLocalEulerAngles({90.0f * static_cast<float>(i % 4), 13.0f * f, 180.0f * static_cast<float>(i % 2)});
        parent->SetLocalScale({1.0f, 1.0f + 0.05f * f, 1.0f});
        child->SetLocalPosition({0.1f * static_cast<float>(i % 3) - 0.1f, 0.2f * static_cast<float>(i % 5), -0.1f});
        // Equality without tolerance holds only if position() does the same float operations in
        // the same order as MultiplyPoint. Rearranging either one can change the last bit.
        const Vector3 through = parent->localToWorldMatrix().MultiplyPoint(child->localPosition());
        const Vector3 own = child->position();
        EXPECT_EQ(through.x, own.x) << i;
        EXPECT_EQ(through.y, own.y) << i;
        EXPECT_EQ(through.z, own.z) << i;
    }
}

TEST_F(TransformTest, EulerAnglesFollowTheLeftHandedYUpConvention) {
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
    // z applies first, then x, then y.
    Quaternion composed = Quaternion::Euler(30, 40, 50);
    Quaternion stepwise = Quaternion::Euler(0, 40, 0) * Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, 50);
    ExpectSameRotation(composed, stepwise);

    // All components already lie in 0 to 360 and the pitches stay within 90 degrees of level (350
    // stands for -10). Beyond that, another triple describes the same rotation and the angles need
    // not come back as given.
    const Vector3 angles[] = {{0, 0, 0}, {10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {80, 200, 300}, {0, 359, 0}};
    for (const auto& e : angles) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        Vector3 back = Quaternion::Euler(e).eulerAngles();
        ExpectNear(back, e, 2e-3f);
        for (float a : {back.x, back.y, back.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
    }
    // A negative angle comes back wrapped into the range: -90 as 270.
    ExpectNear(Quaternion::Euler(0, -90, 0).eulerAngles(), {0, 270, 0}, 2e-3f);
}

TEST_F(TransformTest, WorldAndLocalRoundTripThroughANestedHierarchy) {
    Transform* root = Make("root");
    Transform* middle = Make("middle", root);
    Transform* leaf = Make("leaf", middle);
    root->SetLocalPosition({1, 2, 3});
    root->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    // The scale is uniform on purpose: with unequal factors, the rotated middle would skew the
    // leaf, and no three scale numbers could describe it exactly.
    root->SetLocalScale({2, 2, 2});
    middle->SetLocalPosition({0, 0, 1});
    middle->SetLocalRotation(Quaternion::Euler(30, 0, 0));
    leaf->SetLocalPosition({0.5f, 0, 0});

    // The middle's local (0,0,1) is scaled by 2 and turned to +x by the root's yaw.
    ExpectNear(middle->position(), {3, 2, 3});
    ExpectSameRotation(leaf->rotation(), Quaternion::Euler(0, 90, 0) * Quaternion::Euler(30, 0, 0));
    ExpectNear(leaf->lossyScale(), {2, 2, 2});

    const Vector3 points[] = {{0, 0, 0}, {1, -2, 0.5f}, {-3, 4, 7}};
    for (const auto& p : points) {
        // Each pair applies a mapping and its inverse, so the point must return to itself. Points
        // go through position, rotation and scale, and the last line repeats this with the two
        // matrices.
        ExpectNear(leaf->InverseTransformPoint(leaf->TransformPoint(p)), p);
        ExpectNear(leaf->InverseTransformDirection(leaf->TransformDirection(p)), p);
        ExpectNear(leaf->worldToLocalMatrix().MultiplyPoint(leaf->localToWorldMatrix().MultiplyPoint(p)), p);
    }

    // Setting a world pose has to work back through both parents to a local one. Reading it again
    // in world space shows that the scaled and turned root was undone correctly.
    leaf->SetPosition({-1, 5, 2});
    leaf->SetRotation(Quaternion::Euler(10, 20, 30));
    ExpectNear(leaf->position(), {-1, 5, 2});
    ExpectSameRotation(leaf->rotation(), Quaternion::Euler(10, 20, 30));
    ExpectNear(leaf->eulerAngles(), {10, 20, 30}, 0.05f);
}

// Reparents with each value of the flag. With true the world pose stays, so the local values must
// absorb the parent's offset, turn and scale. With false the local values stay, and the child
// lands wherever the parent puts them.
TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalOne) {
    Transform* parent = Make("parent");
    parent->SetPositionAndRotation({5, 0, 0}, Quaternion::Euler(0, 45, 0));
    parent->SetLocalScale({2, 1, 4});
    for (bool stays : {true, false}) {
        SCOPED_TRACE(stays ? "world position stays" : "local values kept");
        Transform* child = Make("child");
        child->SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 10, 0));
        child->SetParent(parent, stays);
        if (stays) {
            ExpectNear(child->position(), {1, 2, 3});
            ExpectSameRotation(child->rotation(), Quaternion::Euler(0, 10, 0));
            // The parent's scale is (2, 1, 4), so the world scale can stay at one only if the
            // child's local scale makes up for it.
            ExpectNear(child->lossyScale(), {1, 1, 1});
        } else {
            ExpectNear(child->localPosition(), {1, 2, 3});
            ExpectNear(child->position(), parent->TransformPoint({1, 2, 3}));
        }
        Vector3 before = child->position();
        // Detaching must keep the world pose whichever way the child was attached, and it leaves
        // the parent empty for the second pass.
        child->SetParent(nullptr, true);
        ExpectNear(child->position(), before);
        EXPECT_EQ(parent->childCount(), 0);
    }
}

TEST_F(TransformTest, RotateAndTranslateInSelfAndWorldSpace) {
    Transform* parent = Make("parent");
    parent->SetRotation(Quaternion::Euler(0, 90, 0));
    Transform* t = Make("t", parent);
    t->Translate({0, 0, 1});  // its forward is the world's right
    ExpectNear(t->position(), {1, 0, 0});
    t->Translate({0, 0, 1}, Space::World);
    // The world-space step adds to z directly. Taken in the transform's own space, it would have
    // gone along x again and ended at (2, 0, 0).
    ExpectNear(t->position(), {1, 0, 1});

    t->Rotate({90, 0, 0});  // pitch about its own x
    ExpectNear(t->forward(), Vector3::down());
    t->SetLocalRotation(Quaternion::identity());
    // With an identity local rotation only the parent's yaw of 90 is left. Another 90 about the
    // world's up makes 180, so forward points back.
    t->Rotate(Vector3::up(), 90, Space::World);
    ExpectNear(t->forward(), Vector3::back());
}

TEST_F(TransformTest, ChildrenKeepTheirOrder) {
    Transform* parent = Make("parent");
    Transform* a = Make("a", parent);
    Transform* b = Make("b", parent);
    Transform* c = Make("c", parent);
    // Lists of children in order are kept while the hierarchy count holds.
    const uint64_t hierarchy = Transform::HierarchyChangeCount();
    // The order a, b, c becomes c, a, b. Moving a to the end then gives c, b, a, which puts it at
    // index 2.
    c->SetSiblingIndex(0);
    // A new order among siblings counts as a hierarchy change even though no parent changed,
    // because a kept list of children would now be in the wrong order.
    EXPECT_GT(Transform::HierarchyChangeCount(), hierarchy);
    EXPECT_EQ(parent->GetChild(0), c);
    EXPECT_EQ(parent->GetChild(1), a);
    a->SetAsLastSibling();
    EXPECT_EQ(a->GetSiblingIndex(), 2);
    EXPECT_EQ(parent->Find("b"), b);
    EXPECT_EQ(parent->Find("missing"), nullptr);
    EXPECT_TRUE(b->IsChildOf(parent));
    EXPECT_FALSE(parent->IsChildOf(b));
}

// A stamp must change whenever the transform's world pose can have changed, through itself or
// through an ancestor, and stay put when an unrelated transform, a child or a mere read is
// involved.
TEST_F(TransformTest, WorldStampsChangeWithTheirOwnPoseOnly) {
    Transform* root = Make("root");
    Transform* child = Make("child", root);
    Transform* other = Make("other");
    uint64_t childStamp = child->worldStamp();
    uint64_t otherStamp = other->worldStamp();
    uint64_t rootStamp = root->worldStamp();
    uint64_t global = Transform::GlobalChangeCount();

    child->position();  // reading changes nothing
    EXPECT_EQ(child->worldStamp(), childStamp);
    EXPECT_EQ(Transform::GlobalChangeCount(), global);

    root->Rotate({0, 15, 0});
    // The child's own values are untouched, but its world pose hangs on the root, so its stamp has
    // to move too.
    EXPECT_NE(child->worldStamp(), childStamp);
    EXPECT_EQ(other->worldStamp(), otherStamp);
    EXPECT_GT(Transform::GlobalChangeCount(), global);

    // Both stamps are taken again, because the root's turn has already changed them. Only the
    // child's move may show from here on.
    rootStamp = root->worldStamp();
    childStamp = child->worldStamp();
    child->SetLocalPosition({0, 1, 0});
    EXPECT_EQ(root->worldStamp(), rootStamp);
    EXPECT_NE(child->worldStamp(), childStamp);

    childStamp = child->worldStamp();
    child->SetParent(other);
    EXPECT_NE(child->worldStamp(), childStamp);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Marking stops where nothing below was read since the last change; every path that
// makes a transform clean again (reading, reparenting) must leave it reachable.
TEST_F(TransformTest, ChildrenReadOnlySometimesStillFollowTheirParents) {
    // Walks through the combinations of read and unread transforms under a moving parent. A stale
    // cache would show as an old position, and the values are whole numbers without rotation, so
    // they can be compared exactly.
    Transform* root = Make("root");
    Transform* a = Make("a", root);
    Transform* b = Make("b", root);
    Transform* leaf = Make("leaf", b);
    Transform* other = Make("other");
    other->SetLocalPosition({0, 5, 0});
    leaf->position();  // a stays unread, b and leaf clean

    root->SetLocalPosition({1, 0, 0});
    // The leaf was clean and has to be marked through b, while a was never read. Both must see the
    // root's new place.
    EXPECT_EQ(leaf->position(), Vector3(1, 0, 0));
    EXPECT_EQ(a->position(), Vector3(1, 0, 0));

    // A clean object moved under a clean parent, then that parent moves.
    leaf->SetParent(other, false);
    // The flag false keeps the local position at zero, so the leaf lands exactly on its new
    // parent.
    EXPECT_EQ(leaf->position(), Vector3(0, 5, 0));
    other->SetLocalPosition({0, 6, 0});
    EXPECT_EQ(leaf->position(), Vector3(0, 6, 0));
    root->SetLocalPosition({2, 0, 0});
    EXPECT_EQ(a->position(), Vector3(2, 0, 0));
    EXPECT_EQ(b->position(), Vector3(2, 0, 0));
    EXPECT_EQ(leaf->position(), Vector3(0, 6, 0)) << "no longer under root";
}

// A subtree kept in its ancestor's frame: the pose within it composes the links below
// the ancestor, and its stamp ignores the ancestor's own moves but not a new parent.
TEST_F(TransformTest, PosesWithinAnAncestorIgnoreTheAncestorsOwnMoves) {
    Transform* space = Make("space");
    Transform* figure = Make("figure", space);
    Transform* brick = Make("brick", figure);
    Transform* elsewhere = Make("elsewhere");
    space->SetLocalPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 37, 0));
    figure->SetLocalPositionAndRotation({0.1f, 0.4f, -0.1f}, Quaternion::Euler(0, 90, 0));
    figure->SetLocalScale({2, 2, 2});
    brick->SetLocalPositionAndRotation({0.2f, 0, 0}, Quaternion::Euler(90, 0, 0));

    // The pose within an ancestor leaves out the ancestor's own matrix: here it is the figure's
    // local matrix times the brick's. Applying the space on top must give the brick's ordinary
    // world result, which the next checks confirm for a point and for the rotation.
    const Matrix4x4 within = brick->MatrixWithin(*space);
    const Vector3 point{0.05f, -0.1f, 0.07f};
    ExpectNear(space->TransformPoint(within.MultiplyPoint(point)), brick->TransformPoint(point));
    ExpectSameRotation(space->rotation() * brick->RotationWithin(*space), brick->rotation());
    ExpectNear(brick->ScaleWithin(*space), {2, 2, 2});
    // A transform within itself has no links in between, so its scale is one.
    ExpectNear(space->ScaleWithin(*space), Vector3::one());

    const uint64_t before = *brick->StampWithin(*space);
    // The ancestor itself gets stamp 0, since no link lies below it. A transform that is not below
    // the given one gets no value at all, so callers must test for that before reading the stamp.
    EXPECT_EQ(space->StampWithin(*space), 0u);
    EXPECT_FALSE(brick->StampWithin(*elsewhere).has_value());
    space->Translate({0, 0.5f, 0});
    space->Rotate({0, 10, 0});
    EXPECT_EQ(*brick->StampWithin(*space), before) << "the ancestor's own moves are not moves within it";
    figure->Translate({0, -0.2f, 0});
    const uint64_t fallen = *brick->StampWithin(*space);
    EXPECT_GT(fallen, before);
    brick->SetParent(elsewhere);
    EXPECT_FALSE(brick->StampWithin(*space).has_value());
    brick->SetParent(figure);
    // Coming back under the same figure must not bring back an old stamp. A caller that kept a
    // pose from before the brick left would otherwise take it for current.
    EXPECT_GT(*brick->StampWithin(*space), fallen);
}

TEST_F(TransformTest, DescendantsStampsShowAnyChangeBelowButNotTheTransformsOwn) {
    Transform* space = Make("space");
    Transform* figure = Make("figure", space);
    Transform* brick = Make("brick", figure);
    Transform* elsewhere = Make("elsewhere");
    // Taken before any move, so that each later reading is compared with the last one seen. A
    // caller can skip a whole subtree while this number holds.
    uint64_t seen = space->descendantsStamp();
    space->Rotate({0, 10, 0});
    EXPECT_EQ(space->descendantsStamp(), seen) << "its own move is not a change below it";

    brick->Translate({0, -0.1f, 0});
    EXPECT_GT(space->descendantsStamp(), seen);
    // The change is recorded with the same stamp on each ancestor, so the space and the figure
    // agree when the latest change lies below both.
    EXPECT_EQ(space->descendantsStamp(), figure->descendantsStamp());
    seen = space->descendantsStamp();

    // Losing a child shows in the old chain, gaining one in the new.
    const uint64_t elsewhereBefore = elsewhere->descendantsStamp();
    brick->SetParent(elsewhere);
    EXPECT_GT(space->descendantsStamp(), seen);
    EXPECT_GT(elsewhere->descendantsStamp(), elsewhereBefore);
    seen = space->descendantsStamp();
    // Creating an object under the figure counts as a change below it and must reach the space
    // above as well.
    GameObject::Create("late", figure);
    EXPECT_GT(space->descendantsStamp(), seen);
}

TEST_F(TransformTest, AWatchedFrameNamesTheChildrenChangedSinceItWasRead) {
    Transform* frame = Make("frame");
    Transform* a = Make("a", frame);
    Transform* brick = Make("brick", a);
    Transform* b = Make("b", frame);
    Transform* elsewhere = Make("elsewhere");
    frame->WatchChildren();
    // A reference, not a copy, so entries recorded by later moves are visible through it. The
    // pointer is null for a transform that nobody watches, so WatchChildren has to come first.
    const Transform::ChildChanges& changes = *frame->childChanges();
    // Positions run on from base, so a reader's position is turned into an index by subtracting
    // base. Returns the direct children named from the given position up to the end, in the order
    // they were recorded.
    auto namedSince = [&](uint64_t from) {
        std::vector<const Transform*> named;
        for (uint64_t i = from; i < changes.end(); ++i) named.push_back(changes.entries[i - changes.base]);
        return named;
    };
    // Returns the position up to which the reader has now seen everything. It also matters for
    // repeats: a child named before this call must be named again if it changes afterwards.
    uint64_t read = changes.ReadToEnd();
    frame->Rotate({0, 10, 0});
    brick->Translate({0, 0.2f, 0});
    brick->Translate({0, 0.2f, 0});  // unread, named once
    b->Translate({1, 0, 0});
    a->Rotate({0, 5, 0});
    // A move of the brick is recorded as its ancestor a, the direct child of the frame. The second
    // move adds nothing, but after b has been named, the turn of a puts it on the list again, so a
    // reader must accept duplicates.
    EXPECT_EQ(namedSince(read), (std::vector<const Transform*>{a, b, a})) << "the frame's own move names nobody";

    read = changes.ReadToEnd();
    a->Translate({0, 1, 0});
    EXPECT_EQ(namedSince(read), (std::vector<const Transform*>{a})) << "read since, the same child is named again";

    read = changes.ReadToEnd();
    brick->SetParent(elsewhere);
    Make("late", b);
    // Losing the brick names a, and gaining an object names b, although neither of the two moved
    // itself.
    EXPECT_EQ(namedSince(read), (std::vector<const Transform*>{a, b})) << "a subtree that lost or gained a child";
    EXPECT_EQ(elsewhere->childChanges(), nullptr) << "nobody watches there";
}

TEST_F(TransformTest, TheHierarchyCountMovesWithParentsOnlyNotWithPoses) {
    Transform* a = Make("a");
    Transform* b = Make("b");
    Transform* child = Make("child", a);
    uint64_t seen = Transform::HierarchyChangeCount();
    child->Translate({1, 0, 0});
    a->Rotate({0, 30, 0});
    // The parent is already a, so this call must leave the count alone. Otherwise every redundant
    // call would make callers rebuild the lists they keep.
    child->SetParent(a);
    EXPECT_EQ(Transform::HierarchyChangeCount(), seen) << "moves and a parent kept change nobody's place";
    // Moves the child to another parent, to none and back again. The cast gives nullptr the same
    // type as its neighbours, without which the list's element type could not be deduced.
    for (Transform* parent : {b, static_cast<Transform*>(nullptr), a}) {
        child->SetParent(parent);
        EXPECT_GT(Transform::HierarchyChangeCount(), seen);
        seen = Transform::HierarchyChangeCount();
    }
    Destroy(child->gameObject());
    // The count is read only after a Tick, so the test does not require Destroy to take the child
    // out of its parent at once.
    Tick();
    EXPECT_GT(Transform::HierarchyChangeCount(), seen) << "a child destroyed leaves its parent";
}

// The inverse is kept between asks; whatever moves the transform or anything above it
// must show in the next one.
TEST_F(TransformTest, TheWorldToLocalMatrixFollowsEveryMoveOnTheWayUp) {
    GameObject* root = GameObject::Create("root");
    GameObject* middle = GameObject::Create("middle", root->transform());
    GameObject* leaf = GameObject::Create("leaf", middle->transform());
    Transform* t = leaf->transform();
    // Each entry changes the leaf's world matrix by a different route: its own position, its
    // parent's rotation, the root's scale, the root's position and a new parent. Later entries
    // build on the state left by earlier ones.
    const std::vector<std::function<void()>> moves = {
        [&] { t->SetLocalPosition({1, 2, 3}); },
        [&] { middle->transform()->SetLocalEulerAngles({0, 30, 0}); },
        [&] { root->transform()->SetLocalScale({2, 2, 2}); },
        [&] { root->transform()->Translate({0, 1, 0}, Space::World); },
        [&] { t->SetParent(root->transform(), true); },
    };
    // The inverse is asked for before each move so that a kept one exists and can go stale.
    // Without that first read, the second would always compute afresh and the test would prove
    // nothing.
    for (size_t i = 0; i < moves.size(); ++i) {
        (void)t->worldToLocalMatrix();
        moves[i]();
        const Matrix4x4 expected = t->localToWorldMatrix().Inverse();
        const Matrix4x4 cached = t->worldToLocalMatrix();
        // Compared exactly, because the kept inverse must come from the same computation on the
        // same matrix, not from an update that only comes close.
        for (int k = 0; k < 16; ++k) EXPECT_EQ(cached.m[k], expected.m[k]) << "move " << i << ", element " << k;
    }
}

// Marking a moved subtree visits only the children read since the last mark; whatever
// was read, moved between parents or left unread must still follow its ancestors.
TEST_F(TransformTest, EveryDescendantFollowsItsAncestorsWhicheverWereReadLately) {
    Transform* root = Make("root");
    Transform* left = Make("left", root);
    Transform* right = Make("right", root);
    std::vector<Transform*> leaves;
    for (int i = 0; i < 6; ++i) {
        // Odd leaves start on the right and even ones on the left. Each has its own x, so a result
        // taken from the wrong leaf would show.
        Transform* leaf = Make("leaf", i % 2 ? right : left);
        leaf->SetLocalPosition({static_cast<float>(i), 0, 0});
        leaves.push_back(leaf);
    }
    // Even rounds read all six leaves first, odd ones only 0, 2 and 4. The checks at the end of a
    // round read every leaf, so the next round starts with all of them clean.
    for (int round = 0; round < 4; ++round) {
        // Some leaves read, some not; one moved to the other side while clean.
        for (size_t i = 0; i < leaves.size(); i += 1 + static_cast<size_t>(round % 2)) (void)leaves[i]->position();
        Transform* moved = leaves[static_cast<size_t>(round)];
        // The local position is kept, so the leaf's world place changes with its new side and the
        // sum below stays valid.
        moved->SetParent(moved->parent() == left ? right : left, false);
        root->SetLocalPosition({0, static_cast<float>(round + 1), 0});
        left->SetLocalPosition({0, 0, 10.0f * static_cast<float>(round)});
        for (size_t i = 0; i < leaves.size(); ++i) {
            const Transform* leaf = leaves[i];
            // Without rotation or scale, a world position is the plain sum of the local ones. In
            // round 1, leaf 1 moves to the left side: (0, 0, 10) + (0, 2, 0) + (1, 0, 0) gives (1,
            // 2, 10).
            const Vector3 expected = leaf->parent()->localPosition() + root->localPosition() + leaf->localPosition();
            ExpectNear(leaf->position(), expected);
        }
    }
}

// World matrices compose the quick way only while they stay finite; a parent whose
// matrix overflows or holds a NaN must still give what the plain product gives.
TEST_F(TransformTest, WorldMatricesAreTheProductOfTheLocalOnesEvenWhenTheyStopBeingFinite) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        Vector3 rootPosition;
        Vector3 rootScale;
    };
    // One finite case, and three where the root brings in an overflow, an infinity or a NaN. In
    // the second, 3e38 is still a finite float, but times the middle's scale of 4 it passes the
    // largest one, about 3.4e38.
    const Case cases[] = {
        {"ordinary", {1.5f, -2.0f, 0.25f}, {1.0f, 2.0f, 0.5f}},
        {"overflowing", {1.0f, 2.0f, 3.0f}, {3e38f, 3e38f, 3e38f}},
        {"infinite place", {inf, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}},
        {"not a number", {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* root = Make("root");
        Transform* middle = Make("middle", root);
        Transform* leaf = Make("leaf", middle);
        root->SetLocalPosition(c.rootPosition);
        root->SetLocalScale(c.rootScale);
        root->SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
        // The negative zero is there for its sign, which a shortcut that skips terms could lose.
        middle->SetLocalPosition({0.5f, -0.0f, 2.0f});
        middle->SetLocalScale({4.0f, 4.0f, 4.0f});
        middle->SetLocalEulerAngles({30.0f, 0.0f, 180.0f});
        leaf->SetLocalPosition({-1.0f, 0.0f, 3.0f});
        // The grouping matters: float products are not associative, so the leaf's expected matrix
        // is built from the root downwards, the same way the hierarchy composes it.
        const Matrix4x4 middleExpected = root->localMatrix() * middle->localMatrix();
        const Matrix4x4 leafExpected = middleExpected * leaf->localMatrix();
        const Matrix4x4 middleWorld = middle->localToWorldMatrix();
        const Matrix4x4 leafWorld = leaf->localToWorldMatrix();
        for (int k = 0; k < 16; ++k) {
            // The bits are compared because a NaN never equals itself, while 0 and -0 count as
            // equal. An ordinary comparison would fail on the first and miss the second.
            EXPECT_EQ(std::bit_cast<uint32_t>(middleWorld.m[k]), std::bit_cast<uint32_t>(middleExpected.m[k])) << k;
            EXPECT_EQ(std::bit_cast<uint32_t>(leafWorld.m[k]), std::bit_cast<uint32_t>(leafExpected.m[k])) << k;
        }
        // The root's matrix takes no part here, so the result must equal the product of the two
        // lower local matrices even when the root's is not finite.
        const Matrix4x4 within = leaf->MatrixWithin(*root);
        const Matrix4x4 withinExpected = middle->localMatrix() * leaf->localMatrix();
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(std::bit_cast<uint32_t>(within.m[k]), std::bit_cast<uint32_t>(withinExpected.m[k])) << k;
    }
}

// The product of the local rotations down the chain, made one link at a time.
Quaternion ChainRotation(const Transform& t) {
    // A transform without a parent returns its local rotation as it is, without normalizing. Each
    // link below multiplies the parent's result by its own rotation and normalizes, and bitwise
    // agreement depends on keeping exactly these steps.
    if (t.parent() == nullptr) return t.localRotation();
    return Quaternion::Normalize(ChainRotation(*t.parent()) * t.localRotation());
}

// A position read under a moved parent is worked out without the rest of the pose,
// and a rotation only when asked for; each must be what the whole pose gives to the
// bit, and follow every later move.
TEST_F(TransformTest, APositionOrRotationReadAloneIsTheWholePosesAfterAnyMove) {
    Transform* root = Make("root");
    Transform* middle = Make("middle", root);
    Transform* leaf = Make("leaf", middle);
    Transform* other = Make("other", root);
    // Seven moves that reach the leaf by different routes, or only on some passes: the sixth swaps
    // its parent between middle and other, so moves of either one matter only while the leaf hangs
    // there. The index varies the values, so that a stale result differs from the right one.
    const std::vector<std::function<void(int)>> moves = {
        [&](int i) { root->SetLocalPosition({0.1f * static_cast<float>(i), -3.0f, 7.0f}); },
        [&](int i) { root->SetLocalEulerAngles({0.0f, 11.0f * static_cast<float>(i), 0.0f}); },
        [&](int i) { middle->SetLocalScale({1.0f, 1.0f + 0.1f * static_cast<float>(i), 2.0f}); },
        [&](int i) { middle->SetLocalEulerAngles({90.0f, 0.0f, 7.0f * static_cast<float>(i)}); },
        [&](int i) { leaf->SetLocalPosition({-0.3f * static_cast<float>(i), 0.7f, -0.0f}); },
        [&](int) { leaf->SetParent(leaf->parent() == middle ? other : middle, false); },
        [&](int i) { other->SetLocalPosition({2.0f, 0.0f, 0.5f * static_cast<float>(i)}); },
    };
    // Forty passes run through the seven moves more than five times, while the reads in between
    // follow periods of 3, 4, 2 and 5, so the same move meets different mixes of cached values.
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        moves[static_cast<size_t>(i) % moves.size()](i);
        // Read twice in a row sometimes: the second read must not keep an older answer.
        if (i % 3 == 0) (void)leaf->position();
        if (i % 4 == 0) (void)leaf->rotation();
        // A matrix read brings the pose up to date, but not a rotation read before it.
        if (i % 2 == 1) (void)leaf->localToWorldMatrix();
        // A second move after the reads catches an answer kept too long. At i = 15 the root turns,
        // the position and the matrix are read, and then 46 % 7 = 4 moves the leaf itself.
        if (i % 5 == 0) moves[static_cast<size_t>(i * 3 + 1) % moves.size()](i + 1);
        // The order of reads is part of the test: rotation and position are each asked for before
        // the matrix, which would bring the pose up to date and hide a fault in the separate
        // paths.
        const Quaternion rotation = leaf->rotation();
        const Quaternion expected = ChainRotation(*leaf);
        EXPECT_EQ(std::bit_cast<uint32_t>(rotation.x), std::bit_cast<uint32_t>(expected.x));
        EXPECT_EQ(std::bit_cast<uint32_t>(rotation.y), std::bit_cast<uint32_t>(expected.y));
        EXPECT_EQ(std::bit_cast<uint32_t>(rotation.z), std::bit_cast<uint32_t>(expected.z));
        EXPECT_EQ(std::bit_cast<uint32_t>(rotation.w), std::bit_cast<uint32_t>(expected.w));
        const Vector3 alone = leaf->position();
        const Matrix4x4& m = leaf->localToWorldMatrix();
        // The matrix holds the world position in its fourth column, so rows 0 to 2 of column 3
        // must match the position read alone, down to the sign of a zero.
        EXPECT_EQ(std::bit_cast<uint32_t>(alone.x), std::bit_cast<uint32_t>(m.at(0, 3)));
        EXPECT_EQ(std::bit_cast<uint32_t>(alone.y), std::bit_cast<uint32_t>(m.at(1, 3)));
        EXPECT_EQ(std::bit_cast<uint32_t>(alone.z), std::bit_cast<uint32_t>(m.at(2, 3)));
    }
}

}  // namespace
}  // namespace engine
