#include <functional>
#include <string>
#include <vector>

#include "FigureWorld.h"
#include "physics/BoxCollider.h"
#include "physics/Physics.h"

// A figure at rest skips its step until something around it changes; whatever takes
// its support away must still make it fall in the very step it would fall in if it
// looked every step.
namespace {

class FigureRestTest : public FigureWorld {
protected:
    static std::uint64_t Queries() { return physics::Physics::DefaultWorld().queryCount(); }

    // Steps until `figure` falls, at most `limit` steps; 0 when it never does.
    int StepsUntilFalling(Figure* figure, int limit = 5) {
        for (int step = 1; step <= limit; ++step) {
            Step();
            if (figure->isFalling()) return step;
        }
        return 0;
    }

    // A kinematic support under another root, like the hand or the preview, with a
    // figure come to rest on it.
    struct HungSupport {
        engine::GameObject* elsewhere;
        Figure* resting;
    };
    HungSupport RestOnASupportHungElsewhere() {
        engine::GameObject* elsewhere = engine::GameObject::Create("Elsewhere");
        Figure* support = MakeSingle(1.6f);
        support->transform()->SetParent(elsewhere->transform(), true);
        support->SetKinematic(true);
        Figure* resting = MakeSingle(1.8f);
        Step(6);
        return {elsewhere, resting};
    }

    // The tower turns and rises between frames, as the container and the stack do.
    void MoveTowerRigidly() {
        engine::Transform* stack = stackObject->transform();
        stack->SetLocalEulerAngles(stack->localEulerAngles() + engine::Vector3{0.0f, 0.2f, 0.0f});
        stack->SetLocalPosition(stack->localPosition() + engine::Vector3{0.0f, 0.013f, 0.0f});
    }
};

TEST_F(FigureRestTest, ATowerAtRestCastsNoRaysWhileItTurnsAndRises) {
    Figure* bottom = MakeSingle(0.0f);
    Figure* middle = MakeFigure({{-0.1f, 0.0f, -0.1f}, {0.1f, 0.0f, -0.1f}}, {0.0f, 0.2f, 0.0f});
    Figure* top = MakeSingle(0.4f);
    Step(3);
    const std::uint64_t before = Queries();
    for (int i = 0; i < 20; ++i) {
        MoveTowerRigidly();
        Step();
    }
    EXPECT_EQ(Queries(), before) << "resting figures looked again although nothing changed around them";
    for (Figure* figure : {bottom, middle, top}) EXPECT_FALSE(figure->isFalling());
    EXPECT_FLOAT_EQ(top->transform()->localPosition().y, 0.4f);
}

TEST_F(FigureRestTest, BoxesComingGoingAndMovingFarAboveARestingTowerCostItNoLook) {
    Figure* bottom = MakeSingle(0.0f);
    Figure* top = MakeSingle(0.2f);
    Step(3);
    const std::uint64_t before = Queries();
    // A figure made and filled high above, one of its bricks moved within it and one
    // destroyed: all out of reach of the resting figures' rays.
    Figure* far = MakeFigure({{-0.1f, 0.0f, -0.1f}, {0.1f, 0.0f, -0.1f}}, {0.0f, 3.0f, 0.0f});
    far->SetKinematic(true);
    Step();
    BricksOf(far)[0]->transform()->SetLocalPosition({-0.1f, 0.0f, 0.1f});
    Step();
    engine::Destroy(BricksOf(far)[1]->gameObject());
    Step(3);
    EXPECT_EQ(Queries(), before) << "a change out of every ray's reach woke the tower";
    EXPECT_FLOAT_EQ(top->transform()->localPosition().y, 0.2f);
    EXPECT_FALSE(bottom->isFalling());
}

TEST_F(FigureRestTest, ABoxHungElsewhereKeepsAFigureLookingOnlyWhileItIsNear) {
    Figure* resting = MakeSingle(0.0f);
    // Kinematic bricks hung under another root, high above at first. The first stands
    // far off, so the one that comes beside the figure is not the first looked at.
    engine::GameObject* elsewhere = engine::GameObject::Create("Elsewhere");
    elsewhere->transform()->SetPosition({0.0f, 3.0f, 0.0f});
    Figure* hung = MakeFigure({{1.5f, 0.0f, -0.1f}, {0.1f, 0.0f, -0.1f}}, {0.0f, 3.0f, 0.0f});
    hung->transform()->SetParent(elsewhere->transform(), true);
    hung->SetKinematic(true);
    Step(3);
    std::uint64_t before = Queries();
    Step(3);
    EXPECT_EQ(Queries(), before) << "bricks far above woke the figure";
    // The second brick comes beside it, in the next column.
    elsewhere->transform()->SetPosition({0.0f, 0.0f, 0.0f});
    before = Queries();
    Step(5);
    EXPECT_EQ(Queries(), before + 5) << "a box hung elsewhere moves unseen, so a figure it is near looks every step";
    elsewhere->transform()->SetPosition({5.0f, 0.0f, 0.0f});
    Step(2);
    before = Queries();
    Step(10);
    EXPECT_EQ(Queries(), before) << "where the box stood before it went still kept the figure awake";
    EXPECT_FALSE(resting->isFalling());
}

// A figure hung elsewhere, moved by others between steps (as the hand's figure is
// steered and turned), wakes a sleeper only where its boxes now reach the sleeper's
// rays, whatever its moves swept past on the way.
TEST_F(FigureRestTest, AFigureHungElsewhereMovedBetweenStepsWakesOnlyTheSleepersItNowReaches) {
    struct Case {
        const char* name;
        float fromX;
        float toX;
        int looks;
    };
    // The sleeper's brick stands at x = -0.1; its rays reach boxes up to 0.25 beside it.
    const Case cases[] = {
        {"along the column after next", 0.3f, 0.3f, 0},
        {"from afar to the column after next", 1.5f, 0.3f, 0},
        {"from the column after next into the next", 0.3f, 0.1f, 1},
        {"from afar onto the sleeper's own column", 1.5f, -0.1f, 1},
    };
    for (const Case& c : cases) {
        Figure* resting = MakeSingle(0.0f);
        engine::GameObject* elsewhere = engine::GameObject::Create("Elsewhere");
        Figure* hung = MakeFigure({{0.0f, 0.0f, -0.1f}}, {c.fromX, 0.3f, 0.0f});
        hung->transform()->SetParent(elsewhere->transform(), true);
        hung->SetKinematic(true);
        Step(4);
        ASSERT_FALSE(resting->isFalling()) << c.name;
        const std::uint64_t before = Queries();
        hung->transform()->SetLocalPosition({c.toX, 0.25f, 0.0f});
        Step();
        EXPECT_EQ(Queries(), before + c.looks) << c.name;
        EXPECT_FALSE(resting->isFalling()) << c.name;
        for (Figure* figure : {resting, hung}) figure->Dispose();
        engine::Destroy(elsewhere);
        Step();
    }
}

TEST_F(FigureRestTest, ASleeperLiftedOntoAHigherSupportFallsWhenThatSupportGoes) {
    Figure* support = MakeSingle(1.6f);
    support->SetKinematic(true);
    Figure* resting = MakeSingle(0.0f);
    Step(6);
    // Lifted by others, it looks again and falls asleep up there, its rays now reaching
    // far above where they reached before.
    resting->transform()->SetLocalPosition({0.0f, 1.8f, 0.0f});
    Step(6);
    ASSERT_FALSE(resting->isFalling());
    const std::uint64_t before = Queries();
    Step(3);
    ASSERT_EQ(Queries(), before) << "it should sleep on its new support";
    BricksOf(support)[0]->GetComponent<physics::BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(StepsUntilFalling(resting), 1);
}

TEST_F(FigureRestTest, AHoveringFigureLooksEveryStep) {
    Figure* hovering = MakeSingle(2.0f);
    hovering->SetActive();
    Step(3);
    const std::uint64_t before = Queries();
    Step(10);
    EXPECT_EQ(Queries(), before + 10) << "one brick, one ray a step";
}

// Each route takes the support of a sleeping figure away; `expected` is the step in
// which the figure starts to fall when it looks every step (a destruction lands at
// the end of the frame, so the figure falls one step later).
struct Route {
    std::string name;
    int expected;
    std::function<void(FigureRestTest&, Figure* support)> takeAway;
};

class FigureRestRouteTest : public FigureRestTest {
public:
    std::vector<Route> Routes() {
        return {
            {"support destroyed", 2, [](FigureRestTest&, Figure* s) { engine::Destroy(BricksOf(s)[0]->gameObject()); }},
            {"support disposed", 2, [](FigureRestTest&, Figure* s) { s->Dispose(); }},
            {"support brick deactivated", 1,
             [](FigureRestTest&, Figure* s) { BricksOf(s)[0]->gameObject()->SetActive(false); }},
            {"support collider disabled", 1,
             [](FigureRestTest&, Figure* s) {
                 BricksOf(s)[0]->GetComponent<physics::BoxCollider>()->SetEnabled(false);
             }},
            {"support moved from outside", 1,
             [](FigureRestTest&, Figure* s) { s->transform()->SetLocalPosition({0.0f, -0.6f, 0.0f}); }},
            {"support brick moved within its figure", 1,
             [](FigureRestTest&, Figure* s) { BricksOf(s)[0]->transform()->SetLocalPosition({0.3f, 0.0f, -0.1f}); }},
            {"support starts to fall", 1, [](FigureRestTest&, Figure* s) { s->ForceGravity(0.0f); }},
        };
    }
};

TEST_F(FigureRestRouteTest, ASleepingFigureFallsInTheSameStepWhicheverWayItsSupportGoes) {
    for (const Route& route : Routes()) {
        // The support hangs in the air, held by nothing but its kinematic flag, so
        // that taking it away leaves nothing below the figure within a ray's reach.
        Figure* support = MakeSingle(1.6f);
        support->SetKinematic(true);
        Figure* resting = MakeSingle(1.8f);
        Step(6);
        ASSERT_FALSE(resting->isFalling()) << route.name;
        MoveTowerRigidly();
        Step(5);
        route.takeAway(*this, support);
        EXPECT_EQ(StepsUntilFalling(resting), route.expected) << route.name;
        for (Figure* figure : LiveFigures()) figure->Dispose();
        Step();
    }
}

// Sleepers are looked at from the highest reach of their rays down; a sleeper high
// above another must still be found whichever way the change below it reaches.
TEST_F(FigureRestTest, ASleeperAboveOthersFallsWhenItsSupportGoes) {
    const std::vector<Route> routes = {
        {"support collider disabled", 1,
         [](FigureRestTest&, Figure* s) { BricksOf(s)[0]->GetComponent<physics::BoxCollider>()->SetEnabled(false); }},
        {"support moved up and aside", 1,
         [](FigureRestTest&, Figure* s) { s->transform()->SetLocalPosition({1.5f, 3.0f, 0.0f}); }},
    };
    for (const Route& route : routes) {
        Figure* low = MakeFigure({{0.9f, 0.0f, -0.1f}}, {0.0f, 0.0f, 0.0f});
        Figure* support = MakeSingle(1.6f);
        support->SetKinematic(true);
        Figure* resting = MakeSingle(1.8f);
        Step(6);
        ASSERT_FALSE(resting->isFalling()) << route.name;
        ASSERT_FALSE(low->isFalling()) << route.name;
        route.takeAway(*this, support);
        EXPECT_EQ(StepsUntilFalling(resting), route.expected) << route.name;
        for (Figure* figure : LiveFigures()) figure->Dispose();
        Step();
    }
}

TEST_F(FigureRestTest, ASleepingFigureFollowsASupportThatFallsLaterInTheSameStep) {
    // Made first, the resting figure steps before its support in every step.
    Figure* resting = MakeSingle(1.8f);
    Figure* support = MakeSingle(1.6f);
    support->SetKinematic(true);
    Step(6);
    ASSERT_FALSE(resting->isFalling());
    support->ForceGravity(0.0f);
    EXPECT_EQ(StepsUntilFalling(resting), 2) << "the support moved after the figure had looked";
}

TEST_F(FigureRestTest, ASleepingFigureFallsWhenALayerOfItsSupportIsDestroyed) {
    Figure* column = MakeColumn3(0.0f);
    Figure* top = MakeSingle(0.6f);
    Step(6);
    engine::Destroy(BricksOf(column)[1]->gameObject());
    // The pieces start a frame after the split and fall from the step after that.
    EXPECT_EQ(StepsUntilFalling(top), 4);
    Step(40);
    EXPECT_FALSE(top->isFalling());
    EXPECT_NEAR(top->transform()->localPosition().y, 0.4f, 1e-5f);
}

TEST_F(FigureRestTest, ASleepingFigureFallsWhenItsSupportIsDestroyedAfterADelay) {
    Figure* bottom = MakeSingle(0.0f);
    Figure* middle = MakeSingle(0.2f);
    Figure* top = MakeSingle(0.4f);
    Step(6);
    BricksOf(middle)[0]->DelayedDestroy(0.3f);
    int steps = 0;
    const engine::Handle<Figure> middleHandle(middle);
    while (middleHandle && steps < 40) {
        Step();
        ++steps;
        EXPECT_FALSE(top->isFalling()) << "the brick stays a support until it is gone";
    }
    ASSERT_FALSE(middleHandle.get());
    EXPECT_EQ(StepsUntilFalling(top), 1);
    Step(30);
    EXPECT_FLOAT_EQ(top->transform()->position().y - bottom->transform()->position().y, 0.2f);
}

TEST_F(FigureRestTest, AFigureOnTheFloorFallsWhenTheFloorIsLowered) {
    Figure* figure = MakeSingle(0.0f);
    Step(6);
    MoveTowerRigidly();
    Step(2);
    floor->transform()->SetLocalPosition({0.0f, kFloorY - 0.4f, 0.0f});
    EXPECT_EQ(StepsUntilFalling(figure), 1);
    Step(40);
    EXPECT_NEAR(figure->transform()->localPosition().y, -0.4f, 1e-5f);
}

TEST_F(FigureRestTest, AFigureRestingOnABoxHungElsewhereFallsWhenTheTowerMovesAwayFromIt) {
    // The support hangs under another root, like the hand or the preview: its place
    // relative to the stack changes without any local move of its own.
    const HungSupport hung = RestOnASupportHungElsewhere();
    ASSERT_FALSE(hung.resting->isFalling());
    const std::uint64_t before = Queries();
    stackObject->transform()->SetLocalPosition({0.0f, 0.5f, 0.0f});
    EXPECT_EQ(StepsUntilFalling(hung.resting), 1);
    EXPECT_GT(Queries(), before);
}

TEST_F(FigureRestTest, AFigureRestingOnABoxHungElsewhereFallsWhenTheBoxMovesAwayFromAMovedTower) {
    // The physics keeps the tower in the stack's frame; a box hung elsewhere must
    // still be watched where it is in the world, however far the stack has turned and risen.
    stackObject->transform()->SetLocalPositionAndRotation({0.0f, 3.0f, 0.0f}, engine::Quaternion::Euler(0, 30, 0));
    const HungSupport hung = RestOnASupportHungElsewhere();
    ASSERT_FALSE(hung.resting->isFalling());
    engine::Transform* elsewhere = hung.elsewhere->transform();
    elsewhere->SetPosition(elsewhere->position() + engine::Vector3{1.0f, 0.0f, 0.0f});
    EXPECT_EQ(StepsUntilFalling(hung.resting), 1);
}

TEST_F(FigureRestTest, ASupportBrickTakenToHangElsewhereIsWatchedWhereItHangsNow) {
    Figure* support = MakeSingle(1.6f);
    support->SetKinematic(true);
    Figure* resting = MakeSingle(1.8f);
    Step(6);
    ASSERT_FALSE(resting->isFalling());
    engine::GameObject* elsewhere = engine::GameObject::Create("Elsewhere");
    BricksOf(support)[0]->transform()->SetParent(elsewhere->transform(), true);
    Step(2);
    ASSERT_FALSE(resting->isFalling()) << "the brick still holds it where it hangs now";
    elsewhere->transform()->SetPosition({1.0f, 0.0f, 0.0f});
    EXPECT_EQ(StepsUntilFalling(resting), 1);
}

TEST_F(FigureRestTest, AFigureMovedUnderAnotherParentLooksAgain) {
    Figure* bottom = MakeSingle(0.0f);
    Figure* top = MakeSingle(0.2f);
    Step(6);
    engine::GameObject* segment = engine::GameObject::Create("Segment", stackObject->transform());
    top->transform()->SetParent(segment->transform(), true);
    segment->transform()->SetLocalPosition({0.0f, 0.5f, 0.0f});
    EXPECT_EQ(StepsUntilFalling(top), 1);
    Step(40);
    EXPECT_FLOAT_EQ(top->transform()->position().y - bottom->transform()->position().y, 0.2f);
}

TEST_F(FigureRestTest, ASupportTakenAwayFallsItsSleeperWhereItsBrickWasMovedTo) {
    // The support's second brick starts far off and is moved within it, then a figure
    // comes to rest on it there: taking the support away must be told from that place.
    Figure* support = MakeFigure({{-0.1f, 0.0f, -0.1f}, {-0.1f, 0.0f, 1.5f}}, {0.0f, 0.0f, 0.0f});
    support->SetKinematic(true);
    Step(2);
    BricksOf(support)[1]->transform()->SetLocalPosition({0.7f, 0.0f, -0.1f});
    Step(2);
    Figure* resting = MakeFigure({{-0.1f, 0.0f, -0.1f}}, {0.8f, 0.2f, 0.0f});
    Step(6);
    ASSERT_FALSE(resting->isFalling());
    // Moved aside by something else than its own step, away from where the brick was.
    support->transform()->SetLocalPosition({-5.0f, 0.0f, 0.0f});
    EXPECT_EQ(StepsUntilFalling(resting), 1);
}

TEST_F(FigureRestTest, SleepersUnderTwoParentsEachFallWhenTheirSupportGoes) {
    // Sleepers mostly share the stack; with some resting in a segment of their own
    // (and asleep first), a change far from those must still wake the others.
    engine::GameObject* segment = engine::GameObject::Create("Segment", stackObject->transform());
    Figure* segmentSupport = MakeFigure({{-0.1f, 0.0f, -0.1f}}, {0.0f, 3.0f, 0.0f});
    segmentSupport->SetKinematic(true);
    Figure* inSegment = MakeFigure({{-0.1f, 0.0f, -0.1f}}, {0.0f, 3.2f, 0.0f});
    for (Figure* figure : {segmentSupport, inSegment}) figure->transform()->SetParent(segment->transform(), true);
    Step();
    Figure* support = MakeFigure({{-0.1f, 0.0f, -0.1f}}, {1.0f, 0.0f, 0.0f});
    support->SetKinematic(true);
    Figure* inStack = MakeFigure({{-0.1f, 0.0f, -0.1f}}, {1.0f, 0.2f, 0.0f});
    Step(6);
    const std::uint64_t before = Queries();
    Step();
    ASSERT_EQ(Queries(), before) << "all asleep";
    support->transform()->SetLocalPosition({1.0f, -0.6f, 0.0f});
    EXPECT_EQ(StepsUntilFalling(inStack), 1);
    EXPECT_FALSE(inSegment->isFalling());
}

TEST_F(FigureRestTest, SleepersGoneWithTheirParentLeaveTheNextFiguresToRestAsUsual) {
    engine::GameObject* segment = engine::GameObject::Create("Segment", stackObject->transform());
    Figure* gone = MakeSingle(0.0f);
    gone->transform()->SetParent(segment->transform(), true);
    Step(6);
    engine::Destroy(segment);
    Step();
    Figure* bottom = MakeSingle(1.0f);
    Figure* top = MakeSingle(2.0f);
    Step(60);
    EXPECT_FLOAT_EQ(bottom->transform()->localPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(top->transform()->localPosition().y, 0.2f);
}

TEST_F(FigureRestTest, ASleeperAfterTheStepsFirstFigureFallsInTimeWhenThatFigureGoes) {
    // The first figure of the fixed pass prepares each step; a sleeper behind it that is
    // passed over must not miss a step when that place passes to a figure behind it.
    Figure* first = MakeFigure({{-0.1f, 0.0f, -0.1f}}, {1.0f, 0.0f, 0.0f});
    Figure* resting = MakeSingle(0.2f);
    Figure* support = MakeSingle(0.0f);
    support->SetKinematic(true);
    Step(6);
    ASSERT_FALSE(resting->isFalling());
    first->gameObject()->SetActive(false);
    support->transform()->SetLocalPosition({0.0f, -0.6f, 0.0f});
    EXPECT_EQ(StepsUntilFalling(resting), 1);
}

TEST_F(FigureRestTest, SleepersTakenToHangElsewhereFallWhenTheirSupportMovesThere) {
    // Moves under the tower are read from its record of changed children; figures
    // taken from under it are looked at wherever they hang now.
    Figure* support = MakeSingle(1.6f);
    support->SetKinematic(true);
    Figure* resting = MakeSingle(1.8f);
    Step(6);
    engine::GameObject* elsewhere = engine::GameObject::Create("Elsewhere");
    for (Figure* figure : {support, resting}) figure->transform()->SetParent(elsewhere->transform(), true);
    Step(6);
    ASSERT_FALSE(resting->isFalling());
    support->transform()->SetLocalPosition(support->transform()->localPosition() + engine::Vector3{0.0f, -0.6f, 0.0f});
    EXPECT_EQ(StepsUntilFalling(resting), 1);
}

TEST_F(FigureRestTest, ASupportMovedBeforeTheTowersRecordOverflowedStillWakesItsSleeper) {
    Figure* support = MakeSingle(1.6f);
    support->SetKinematic(true);
    Figure* resting = MakeSingle(1.8f);
    engine::Transform* a = engine::GameObject::Create("A", stackObject->transform())->transform();
    engine::Transform* b = engine::GameObject::Create("B", stackObject->transform())->transform();
    Step(6);
    support->transform()->SetLocalPosition({0.0f, 1.0f, 0.0f});
    // Two children changing in turn are named each time, until the record drops the oldest.
    for (int i = 0; i < 5000; ++i) (i % 2 ? a : b)->SetLocalPosition({0.0f, 10.0f + 0.001f * i, 0.0f});
    EXPECT_EQ(StepsUntilFalling(resting), 1);
}

// A dozer is passed over by the physics steps, so whatever its step reads must wake it
// when it changes: its own state set from outside, the gravity, its parent's pose.
// `rays` is what the first step after the change casts when every figure looks
// whenever it must: the sleeper on top, and the bottom one too where it is concerned.
TEST_F(FigureRestTest, ADozerLooksAgainWhenWhatItsStepReadsChanges) {
    struct Change {
        std::string name;
        std::uint64_t rays;
        std::function<void(Figure* top)> apply;
        bool atRoot = false;
    };
    const engine::Vector3 gravity = physics::Physics::gravity;
    engine::Transform* stack = stackObject->transform();
    const std::vector<Change> changes = {
        {"velocity set", 1, [](Figure* top) { top->SetVelocity({0.0f, -1.0f, 0.0f}); }},
        {"taken into the hand", 1, [](Figure* top) { top->SetFromHand(true); }},
        {"gravity changed", 2, [&](Figure*) { physics::Physics::gravity = gravity * 2.0f; }},
        {"gravity changed, both hanging at the root", 2,
         [&](Figure*) { physics::Physics::gravity = gravity * 2.0f; }, true},
        {"parent scaled", 2, [&](Figure*) { stack->SetLocalScale({1.0f, 1.1f, 1.0f}); }},
        {"parent tilted", 2, [&](Figure*) { stack->SetLocalEulerAngles({5.0f, 0.0f, 0.0f}); }},
    };
    for (const Change& change : changes) {
        Figure* bottom = MakeSingle(0.0f);
        Figure* top = MakeSingle(0.2f);
        if (change.atRoot) {
            for (Figure* figure : {bottom, top}) figure->transform()->SetParent(nullptr, true);
            floor->transform()->SetParent(nullptr, true);
        }
        Step(6);
        const std::uint64_t before = Queries();
        Step();
        ASSERT_EQ(Queries(), before) << change.name << ": all asleep";
        change.apply(top);
        Step();
        EXPECT_EQ(Queries() - before, change.rays) << change.name;
        physics::Physics::gravity = gravity;
        stack->SetLocalScale(engine::Vector3::one());
        stack->SetLocalEulerAngles(engine::Vector3::zero());
        for (Figure* figure : {bottom, top}) figure->Dispose();
        floor->transform()->SetParent(stack, true);
        Step();
    }
}

}  // namespace
