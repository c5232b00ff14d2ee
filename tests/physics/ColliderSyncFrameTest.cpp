/*
 * Checks that collider poses held relative to an announced reference frame stay right in the
 * world, and that a sync pushes again only the poses that changed within that frame. The fixture
 * builds and syncs a scene; the tests then change transforms, parents, enabled states or the frame
 * itself and sync once more. Several compare the rise in the push counter with the number of
 * colliders whose place in the frame changed. The shared helpers then cast a ray at every
 * registered collider and compare the world's shape with its transform. Pushes are read as
 * differences, so a sync has to come before the change to keep earlier work out of the count.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ReferenceFrame.h"
#include "engine/Transform.h"
#include "physics/BoxCollider.h"
#include "physics/ColliderSync.h"
#include "physics/Physics.h"
#include "support/TestWorld.h"

// A turning container holds a rising stack announced as the frame of reference;
// one figure of four bricks stands in the stack and one brick hovers in the
// container, outside the frame, as the falling figure does.
namespace physics {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::ReferenceFrame;
using engine::Vector3;

// Compares component by component, so a failure names the axis that is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

// Every test starts with five synced colliders: the figure's four bricks inside the frame and the
// hovering one outside it. The expected push counts are sums over these five, so a collider added
// to the scene here shifts them.
class ColliderSyncFrameTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        container = GameObject::Create("container");
        container->transform()->SetLocalRotation(Quaternion::Euler(0, 30, 0));
        stack = GameObject::Create("stack", container->transform());
        stack->transform()->SetLocalPosition({0, 1.3f, 0});
        ReferenceFrame::Announce(*stack->transform());
        figure = GameObject::Create("figure", stack->transform());
        figure->transform()->SetLocalPosition({0.2f, 0.4f, 0});
        // Centres at plus and minus 0.1 with bricks 0.2 wide make the four touch without
        // overlapping, filling a 0.4 square round the figure's origin. A ray straight down through
        // one centre therefore meets that brick and not a neighbour.
        const float signs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
        for (const auto& sign : signs) bricks.push_back(AddBrick(figure, {0.1f * sign[0], 0, 0.1f * sign[1]}));
        hover = AddBrick(container, {1.5f, 3, 0});
        sync().SyncAll();
    }

    static ColliderSync& sync() { return ColliderSync::Default(); }

    // The position is set before the component is added, because a collider is posed as it
    // registers. The 0.2 edge matters too: the ray check below counts on a half height of 0.1.
    static BoxCollider* AddBrick(GameObject* parent, Vector3 localPosition) {
        GameObject* brick = GameObject::Create("brick", parent->transform());
        brick->transform()->SetLocalPosition(localPosition);
        BoxCollider* collider = brick->AddComponent<BoxCollider>();
        collider->SetSize({0.2f, 0.2f, 0.2f});
        return collider;
    }

public:
    // As the tower does every frame.
    void MoveFrame() {
        // The turn carries the stack and the hovering brick together, as both are children of the
        // container, so it leaves their poses relative to each other alone. It is the rise of 0.05
        // that makes the hovering brick sink through the frame and need a new pose.
        container->transform()->Rotate({0, 10, 0});
        stack->transform()->Translate({0, 0.05f, 0});
    }

    // Syncs first, so that the running total covers every change made so far. Called before and
    // after a change, the difference is what that change alone cost.
    static std::uint64_t PushesAfterSync() {
        sync().SyncAll();
        return sync().posePushes();
    }

    static std::vector<BoxCollider*> All() {
        const auto colliders = sync().colliders();
        return {colliders.begin(), colliders.end()};
    }

    // Where the world puts the box, and where a ray finds it, against where its transform is.
    static void ExpectWhereItsTransformIs(const BoxCollider& collider, const std::string& when) {
        const engine::Transform& t = *collider.transform();
        const Vector3 center = t.TransformPoint(collider.center());
        const std::string what = when + ", " + t.gameObject()->name();
        RaycastHit hit;
        // The ray starts 0.5 above the centre and meets the top face after 0.5 less the half
        // height: 0.4 at scale 1, 0.35 at scale 1.5. This holds for bricks 0.2 high that are
        // turned about the vertical only, with no other box in the half unit above them. A miss
        // ends this helper for the one collider, and the caller's loop goes on to the next.
        ASSERT_TRUE(Physics::Raycast(center + Vector3{0, 0.5f, 0}, Vector3::down(), hit, 1.0f)) << what;
        EXPECT_EQ(hit.collider, &collider) << what;
        EXPECT_NEAR(hit.distance, 0.5f - 0.1f * t.lossyScale().y, 1e-5f) << what;
        // The ray alone could not show a wrong turn about the vertical, since it passes through
        // the centre; the axes are compared for that.
        const BoxShape shape = Physics::DefaultWorld().WorldShape(collider.colliderId());
        ExpectNear(shape.center, center, what + " centre");
        ExpectNear(shape.axisX, t.right(), what + " x axis");
        ExpectNear(shape.axisY, t.up(), what + " y axis");
        ExpectNear(shape.axisZ, t.forward(), what + " z axis");
    }

    static void ExpectAllWhereTheirTransformsAre(const std::string& when) {
        for (const BoxCollider* collider : All()) ExpectWhereItsTransformIs(*collider, when);
    }

    // Public because the cases reach these through a reference to the fixture class, and C++ does
    // not let a derived test class use protected members that way.
    GameObject* container = nullptr;
    GameObject* stack = nullptr;
    GameObject* figure = nullptr;
    std::vector<BoxCollider*> bricks;
    BoxCollider* hover = nullptr;
};

TEST_F(ColliderSyncFrameTest, AMovingFrameRePosesOnlyWhatLiesOutsideIt) {
    ASSERT_EQ(sync().frame(), stack->transform());
    const std::uint64_t structure = Physics::DefaultWorld().structureVersion();
    const std::uint64_t localMoves = sync().localMoves();
    for (int step = 0; step < 3; ++step) {
        // Read anew in every step, after the checks of the step before, so that each difference
        // covers one move of the frame.
        const std::uint64_t before = PushesAfterSync();
        MoveFrame();
        EXPECT_EQ(PushesAfterSync() - before, 1u) << "step " << step << ": only the hovering brick";
        ExpectAllWhereTheirTransformsAre("step " + std::to_string(step));
    }
    EXPECT_EQ(Physics::DefaultWorld().structureVersion(), structure);
    EXPECT_EQ(sync().localMoves(), localMoves) << "the frame's moves are no collider's own";
}

TEST_F(ColliderSyncFrameTest, MovesWithinTheFrameAndOutOfItArePushed) {
    struct Case {
        std::string name;
        std::uint64_t pushes;
        bool localMove;
        std::function<void(ColliderSyncFrameTest&)> change;
    };
    // The cases share one scene and run in order, each starting from what the one before left. The
    // brick taken out in the third is one of the two outside in the fourth, and the fifth puts it
    // back.
    const std::vector<Case> cases = {
        {"brick moved within its figure", 1, true,
         [](ColliderSyncFrameTest& t) { t.bricks[0]->transform()->SetLocalPosition({0.1f, 0.2f, 0.1f}); }},
        {"figure moved within the stack, the frame moving too", 5, false,
         [](ColliderSyncFrameTest& t) {
             // Five pushes are the figure's four bricks, which moved within the frame, and the
             // hovering brick, which the frame moved away from. No brick moved within its own
             // parent, so the local-move count stays.
             t.figure->transform()->SetLocalPosition({0.2f, 0.2f, 0});
             t.MoveFrame();
         }},
        {"brick taken out of the frame", 1, true,
         [](ColliderSyncFrameTest& t) {
             t.bricks[1]->transform()->SetParent(t.container->transform(), true);
             // Steps aside in world space, away from the figure it was part of. The frame stands
             // still here, so the hovering brick is not pushed and the count is 1.
             t.bricks[1]->transform()->Translate({-1.5f, 0, 0}, engine::Space::World);
         }},
        {"frame moved with two bricks outside it", 2, false, [](ColliderSyncFrameTest& t) { t.MoveFrame(); }},
        {"brick put back into the frame", 1, true,
         [](ColliderSyncFrameTest& t) { t.bricks[1]->transform()->SetParent(t.figure->transform(), true); }},
        {"collider disabled, frame moved", 1, false,
         [](ColliderSyncFrameTest& t) {
             // A disabled collider gets no push even though its transform still exists; the one
             // counted is the hovering brick.
             t.bricks[2]->SetEnabled(false);
             t.MoveFrame();
         }},
        // Comes back without any transform changing parents.
        {"collider enabled again", 1, false, [](ColliderSyncFrameTest& t) { t.bricks[2]->SetEnabled(true); }},
        {"that brick moved within its figure", 1, true,
         [](ColliderSyncFrameTest& t) { t.bricks[2]->transform()->SetLocalPosition({-0.1f, 0.2f, 0.1f}); }},
    };
    for (const Case& c : cases) {
        const std::uint64_t before = PushesAfterSync();
        const std::uint64_t localMoves = sync().localMoves();
        c.change(*this);
        EXPECT_EQ(PushesAfterSync() - before, c.pushes) << c.name;
        EXPECT_EQ(sync().localMoves() != localMoves, c.localMove) << c.name;
        ExpectAllWhereTheirTransformsAre(c.name);
    }
}

TEST_F(ColliderSyncFrameTest, CollidersOutsideTheFrameAreKeptLooseAndFoundWhereTheyAre) {
    const PhysicsWorld& world = Physics::DefaultWorld();
    EXPECT_EQ(world.looseCount(), 1u) << "the hovering brick";
    bricks[0]->transform()->SetParent(container->transform(), true);
    MoveFrame();
    // The loose count is read straight from the world and not through a query, so the new parent
    // has to be synced in first.
    sync().SyncAll();
    EXPECT_EQ(world.looseCount(), 2u) << "a brick taken out of the stack";
    ExpectAllWhereTheirTransformsAre("one brick out");
    bricks[0]->transform()->SetParent(figure->transform(), true);
    MoveFrame();
    sync().SyncAll();
    EXPECT_EQ(world.looseCount(), 1u) << "the brick back in the stack";
    ExpectAllWhereTheirTransformsAre("brick back");
}

TEST_F(ColliderSyncFrameTest, ANewFrameRePosesEveryCollider) {
    GameObject* next = GameObject::Create("next stack", container->transform());
    next->transform()->SetLocalPosition({-0.7f, 0.2f, 0.4f});
    next->transform()->SetLocalRotation(Quaternion::Euler(0, 45, 0));
    AddBrick(next, {0, 0.1f, 0});
    // Outside the container too, so that nothing but the new frame makes it stale.
    AddBrick(GameObject::Create("aside"), {2, 0.5f, -1});
    const std::uint64_t before = PushesAfterSync();
    const std::uint64_t structure = physics::Physics::DefaultWorld().structureVersion();
    const std::uint64_t localMoves = sync().localMoves();
    ReferenceFrame::Announce(*next->transform());
    // The new frame also moves before the sync, so its pose has to be taken as it is then and not
    // as it was when announced.
    next->transform()->Translate({0, 0.05f, 0});
    EXPECT_EQ(PushesAfterSync() - before, sync().count());
    EXPECT_EQ(sync().frame(), next->transform());
    ExpectAllWhereTheirTransformsAre("new frame announced");
    // Where earlier changes happened was written in the old frame's terms.
    std::vector<physics::Aabb> recorded;
    // Even one step back is refused: the boxes recorded before are in coordinates that no longer
    // mean the same place, so a cache has to drop everything.
    EXPECT_FALSE(physics::Physics::DefaultWorld().StructureChangesSince(structure - 1, recorded));
    EXPECT_FALSE(sync().LocalMovesSince(localMoves - 1, recorded));

    engine::Destroy(stack);
    // MoveFrame works through this pointer, so it has to name the new stack before the old one is
    // gone. Tick then carries out the destruction, leaving the next stack's brick, the hovering
    // brick and the one aside.
    stack = next;
    Tick();
    ASSERT_EQ(sync().count(), 3u) << "the old stack's bricks went with it";
    MoveFrame();
    ExpectAllWhereTheirTransformsAre("old frame gone");
    ReferenceFrame::Withdraw(*next->transform());
    const std::uint64_t withdrawn = PushesAfterSync();
    MoveFrame();
    EXPECT_EQ(PushesAfterSync() - withdrawn, sync().count()) << "the frame withdrawn";
    EXPECT_EQ(sync().frame(), nullptr);
    ExpectAllWhereTheirTransformsAre("no frame");
    // Of the three colliders left, the one aside has no parent that MoveFrame turns, so two are
    // pushed. With no frame there is nothing to absorb the container's turn, and the brick in the
    // stack costs a push as well.
    const std::uint64_t inWorld = PushesAfterSync();
    MoveFrame();
    EXPECT_EQ(PushesAfterSync() - inWorld, 2u) << "in world space every brick in the container follows its turn";
}

TEST_F(ColliderSyncFrameTest, AFrameScaledAwayFromOneIsNotUsed) {
    stack->transform()->SetLocalScale({1.5f, 1.5f, 1.5f});
    sync().SyncAll();
    EXPECT_EQ(sync().frame(), nullptr);
    ExpectAllWhereTheirTransformsAre("scaled");
    // The announcement still stands while the scale is off, so setting the scale back is enough
    // for the frame to be used again without announcing it anew.
    stack->transform()->SetLocalScale(Vector3::one());
    sync().SyncAll();
    EXPECT_EQ(sync().frame(), stack->transform());
    ExpectAllWhereTheirTransformsAre("scaled back");
}

TEST_F(ColliderSyncFrameTest, AColliderIsPosedInTheFrameAsItRegisters) {
    MoveFrame();
    // Read before anything syncs, as soon as each collider is enabled.
    GameObject* insideObject = GameObject::Create("inside", figure->transform());
    // Stands 0.8 above the figure's first brick. Its underside is then at 0.7, clear of the ray
    // that starts 0.5 above that brick in the last check.
    insideObject->transform()->SetLocalPosition({0.1f, 0.8f, 0.1f});
    insideObject->transform()->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    BoxCollider* inside = insideObject->AddComponent<BoxCollider>();
    // GetShape gives the box in the frame's own coordinates, so it is compared with the transform
    // as seen from the frame; WorldShape below is compared with world positions.
    const BoxShape& shape = Physics::DefaultWorld().GetShape(inside->colliderId());
    const engine::Transform& frame = *stack->transform();
    ExpectNear(shape.center, insideObject->transform()->MatrixWithin(frame).MultiplyPoint(Vector3::zero()), "inside");
    ExpectNear(shape.axisX, insideObject->transform()->RotationWithin(frame) * Vector3::right(), "inside");

    GameObject* outsideObject = GameObject::Create("outside", container->transform());
    outsideObject->transform()->SetLocalPosition({-1.5f, 2, 0});
    BoxCollider* outside = outsideObject->AddComponent<BoxCollider>();
    // Posed against the frame where the world still holds it, so right in the world.
    const BoxShape outsideShape = Physics::DefaultWorld().WorldShape(outside->colliderId());
    ExpectNear(outsideShape.center, outsideObject->transform()->position(), "outside");
    ExpectNear(outsideShape.axisX, outsideObject->transform()->right(), "outside");

    // The ray check expects a half height of 0.1, so both boxes get the usual size before it runs.
    inside->SetSize({0.2f, 0.2f, 0.2f});
    outside->SetSize({0.2f, 0.2f, 0.2f});
    ExpectAllWhereTheirTransformsAre("after a sync");
}

// Figures that stand still are passed over while another moves; a brick that changes
// figure is still seen, whether its new figure or its old one stood still before.
TEST_F(ColliderSyncFrameTest, AMoveInOneFigureLeavesTheStillOnesAloneButNotABrickThatLeftThem) {
    GameObject* other = GameObject::Create("other figure", stack->transform());
    other->transform()->SetLocalPosition({-0.2f, 0.8f, 0});
    BoxCollider* otherBrick = AddBrick(other, {0.1f, 0, 0.1f});
    // Only the sync matters here, not the number: it lets both figures count as standing still
    // before the first case.
    PushesAfterSync();
    struct Case {
        const char* name;
        std::uint64_t pushes;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a brick of the first figure moves", 1, [&] { bricks[0]->transform()->Translate({0, 0.05f, 0}); }},
        {"a brick leaves the first figure for the still one", 1,
         [&] { bricks[2]->transform()->SetParent(other->transform(), false); }},
        {"the other figure's first brick goes over to the first", 1,
         [&] {
             otherBrick->transform()->SetParent(figure->transform(), false);
             // Lifted to 1.5 because at its old local place, (0.1, 0, 0.1), it would overlap the
             // first brick, which now stands at (0.1, 0.05, 0.1), and a ray could find the wrong
             // one.
             otherBrick->transform()->SetLocalPosition({0.1f, 1.5f, 0.1f});
         }},
        {"the other figure falls with the frame moving", 2,
         [&] {
             // By now this figure holds just the brick that came over from the first, so the two
             // pushes are that brick and the hovering one.
             other->transform()->Translate({0, -0.2f, 0});
             MoveFrame();
         }},
    };
    for (const Case& c : cases) {
        const std::uint64_t before = PushesAfterSync();
        c.change();
        EXPECT_EQ(PushesAfterSync() - before, c.pushes) << c.name;
        ExpectAllWhereTheirTransformsAre(c.name);
    }
}

}  // namespace
}  // namespace physics
