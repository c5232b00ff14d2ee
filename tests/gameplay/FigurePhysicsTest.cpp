/*
 * Steps the physics by hand and checks how figures fall, brake, land, hover and lose their
 * support. Tests place single-brick figures with MakeSingle, set their state, call Step, then read
 * position, velocity and counters fed by the onCompleted and onHit callbacks. A local height of 0
 * is the resting place on the floor, and stacked bricks sit 0.2 apart. Tests that loop over cases
 * dispose of their figure and step once more before the next case.
 */
#include <cmath>

#include "FigureWorld.h"
#include "physics/Physics.h"

namespace {

class FigurePhysicsTest : public FigureWorld {};

// Speed gained in one step, negative because it points down.
constexpr float kGravityStep = -9.81f * FigureWorld::kStep;

TEST_F(FigurePhysicsTest, ADropBrakesByFourFifthsPerStepNearTheFloorThenSnapsOntoTheGrid) {
    Figure* figure = MakeSingle(2.03f);
    Step();  // Start: layers built
    figure->SetFromHand(true);
    int completed = 0;
    figure->onCompleted.Add(nullptr, [&](Figure*) { ++completed; });
    // SetActive alone leaves a figure hovering; OnDrop is what lets it go.
    figure->SetActive();
    figure->OnDrop();

    int brakingSteps = 0;
    // The limit of 60 ends the loop for a figure that never lands, and the isFalling check below
    // then fails.
    for (int i = 0; i < 60 && figure->isFalling(); ++i) {
        // Height and speed are read before the step because the braking decision depends on the
        // state the step starts from.
        const float height = BricksOf(figure)[0]->transform()->position().y;
        const float before = figure->velocity().y;
        Step();
        // The landing step snaps the figure to the grid, so the speed formula does not apply to
        // it.
        if (!figure->isFalling()) break;
        const float above = height - kFloorY;
        // Squaring the speed makes the limit a size of 1 in either direction. At -5 inside the
        // band the step gives -4 plus kGravityStep; at exactly -1 there is no braking.
        const bool braking = above <= 1.0f && above > 0.201f && before * before > 1.0f;
        const float expected = (braking ? before * 0.8f : before) + kGravityStep;
        EXPECT_NEAR(figure->velocity().y, expected, 1e-4f) << "step " << i << " at height " << height;
        if (braking) ++brakingSteps;
    }
    // Makes sure the drop really passed through the braking band, or the formula would have been
    // tested for free fall only.
    EXPECT_GE(brakingSteps, 2);
    EXPECT_FALSE(figure->isFalling());
    EXPECT_FLOAT_EQ(figure->transform()->localPosition().y, 0.0f);
    ASSERT_TRUE(figure->localPositionTarget().has_value());
    EXPECT_FLOAT_EQ(figure->localPositionTarget()->y, 0.0f);
    EXPECT_EQ(completed, 1);

    Step(10);  // resting on the floor: no drift, no second report
    EXPECT_FLOAT_EQ(figure->transform()->localPosition().y, 0.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(FigurePhysicsTest, OnlyAFigureFromTheHandReportsReachingTheFloor) {
    for (bool fromHand : {true, false}) {
        Figure* figure = MakeSingle(0.9f);
        figure->SetFromHand(fromHand);
        int completed = 0;
        figure->onCompleted.Add(nullptr, [&](Figure*) { ++completed; });
        Step(80);
        EXPECT_FLOAT_EQ(figure->transform()->localPosition().y, 0.0f) << "fromHand " << fromHand;
        EXPECT_EQ(completed, fromHand ? 1 : 0) << "fromHand " << fromHand;
        // The callback refers to this iteration's counter, so the figure has to go before the
        // counter does. The extra step lets the removal finish and clears the column for the next
        // case.
        figure->Dispose();
        Step();
    }
}

TEST_F(FigurePhysicsTest, AFigureWhoseSupportIsDestroyedFallsOntoTheNextBrickBelow) {
    Figure* bottom = MakeSingle(0.0f);
    Figure* middle = MakeSingle(0.2f);
    Figure* top = MakeSingle(0.4f);
    int hits = 0;
    top->onHit.Add(nullptr, [&](Figure*) { ++hits; });
    Step(5);
    EXPECT_FLOAT_EQ(top->transform()->localPosition().y, 0.4f);
    EXPECT_EQ(hits, 0) << "a figure already at rest on its support does not hit it again";

    // A handle can still be asked once the figure is gone, which a raw pointer cannot.
    const engine::Handle<Figure> middleHandle(middle);
    engine::Destroy(BricksOf(middle)[0]->gameObject());
    Step();
    EXPECT_FALSE(middleHandle.get()) << "the emptied figure is removed";
    EXPECT_FALSE(top->isFalling()) << "the support went at the end of the frame";
    Step();
    EXPECT_TRUE(top->isFalling()) << "the figure above falls in the next step";
    Step(30);
    EXPECT_FALSE(top->isFalling());
    // Top drops from 0.4 to the place middle had, one brick spacing above bottom.
    const float gap = BricksOf(top)[0]->transform()->position().y - BricksOf(bottom)[0]->transform()->position().y;
    EXPECT_FLOAT_EQ(gap, 0.2f);
    EXPECT_EQ(hits, 1);
}

TEST_F(FigurePhysicsTest, APreviewAndAHoveringFigureStayWhereTheyAre) {
    Figure* preview = MakeSingle(3.0f);
    Figure* hovering = MakeSingle(2.0f);
    preview->SetKinematic(true);
    hovering->SetActive();
    Step(30);
    EXPECT_FLOAT_EQ(preview->transform()->localPosition().y, 3.0f);
    EXPECT_FLOAT_EQ(hovering->transform()->localPosition().y, 2.0f);
    EXPECT_FALSE(hovering->isFalling());
}

TEST_F(FigurePhysicsTest, AHoveringFigureReachedByTheTowerIsLiftedOntoIt) {
    Figure* hovering = MakeSingle(1.0f);
    Figure* rising = MakeSingle(0.0f);
    hovering->SetActive();
    rising->SetKinematic(true);
    // Lets both figures settle before the callback is attached, so only the later contact is
    // counted.
    Step();
    int hits = 0;
    hovering->onHit.Add(nullptr, [&](Figure*) { ++hits; });
    // The tower rises into the figure from below, as the stack does.
    rising->transform()->SetLocalPosition({0.0f, 0.798f, 0.0f});
    // At 0.798 the lower figure is 0.202 below the hovering one, just 0.002 more than the stacking
    // distance, and this already counts as contact.
    Step();
    EXPECT_EQ(hits, 1);
    EXPECT_NEAR(hovering->GetBoundsVertical().min, rising->GetBoundsVertical().max, 1e-5f);
}

TEST_F(FigurePhysicsTest, AFigureTooFastForItsLastStepStillLandsOnTheFloorGrid) {
    for (float speed : {-30.0f, -12.0f}) {
        Figure* figure = MakeSingle(0.25f);  // 0.35 above the floor object
        figure->SetFromHand(true);
        int completed = 0;
        figure->onCompleted.Add(nullptr, [&](Figure*) { ++completed; });
        figure->SetVelocity({0.0f, speed, 0.0f});
        Step(5);
        EXPECT_FALSE(figure->isFalling()) << "speed " << speed;
        EXPECT_FLOAT_EQ(figure->transform()->localPosition().y, 0.0f) << "speed " << speed;
        // Correcting the overshoot must still report the landing, and only once.
        EXPECT_EQ(completed, 1);
        figure->Dispose();
        Step();
    }
}

TEST_F(FigurePhysicsTest, ForceGravityWakesAKinematicFigureWithASpeedFromTheIncrement) {
    struct Case {
        float increment;
        float speed;
    };
    // The expected speeds follow -0.7 * (1 + increment / 10): 10 doubles it to -1.4 and -5 halves
    // it to -0.35. No step runs before the check, so gravity has added nothing yet.
    for (const Case& c : {Case{0.0f, -0.7f}, Case{10.0f, -1.4f}, Case{-5.0f, -0.35f}}) {
        Figure* figure = MakeSingle(0.0f);
        figure->SetKinematic(true);
        figure->ForceGravity(c.increment);
        EXPECT_FALSE(figure->isKinematic());
        EXPECT_FLOAT_EQ(figure->velocity().y, c.speed) << "increment " << c.increment;
        figure->Dispose();
        Step();
    }
}

}  // namespace
