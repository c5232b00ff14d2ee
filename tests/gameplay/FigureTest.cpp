/*
 * Checks one figure from its start to its removal: name and height snapping, layers and border
 * flags, colours, turns, flips and drops, disposal, bounds and the saved state. Where a test needs
 * what the figure sets up at start, it steps the world first. Time passes only through Step and
 * RunSeconds, so a test can stop in the middle of an animation or delay and look at the state
 * there.
 */
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "FigureWorld.h"
#include "engine/Log.h"

namespace {

class FigureTest : public FigureWorld {};

TEST_F(FigureTest, StartNamesTheFigureAndSnapsBrickHeightsToTheGrid) {
    struct Case {
        float given;
        float snapped;
    };
    // Heights go to the nearest multiple of 0.2, and a height halfway between two goes to the even
    // multiple: 0.1 is half a layer and becomes 0, 0.3 is 1.5 layers and becomes 0.4, 0.5 is 2.5
    // layers and becomes 0.4 too.
    const Case cases[] = {{0.19f, 0.2f}, {0.1f, 0.0f}, {0.3f, 0.4f}, {-0.21f, -0.2f}, {0.5f, 0.4f}};
    for (const Case& c : cases) {
        Figure* figure = MakeFigure({{-0.1f, c.given, -0.1f}}, {0.0f, 2.0f, 0.0f});
        figure->SetKinematic(true);
        Step();
        EXPECT_FLOAT_EQ(BricksOf(figure)[0]->transform()->localPosition().y, c.snapped) << "given " << c.given;
    }
    // The figures of earlier cases stay alive and SetUp resets the counter to 0, so the fifth one
    // gets number 5.
    EXPECT_EQ(LiveFigures().back()->gameObject()->name(), "Figure 5");
}

TEST_F(FigureTest, FillBricksGroupsLayersAndDerivesBorderFlags) {
    // A domino with one brick on top of its left half, and a lone diagonal brick pair.
    Figure* corner = MakeFigure({{-0.1f, 0.2f, -0.1f}, {-0.1f, 0.0f, -0.1f}, {0.1f, 0.0f, -0.1f}}, {0.0f, 0.0f, 0.0f});
    Figure* diagonal = MakeFigure({{-0.1f, 0.0f, -0.1f}, {0.1f, 0.0f, 0.1f}}, {0.0f, 2.0f, 0.0f});
    diagonal->SetKinematic(true);
    Step();

    ASSERT_TRUE(corner->bricks.has_value());
    ASSERT_EQ(corner->bricks->size(), 2u);
    // The top brick was created first, so this fails if layers follow child order instead of
    // height.
    EXPECT_FLOAT_EQ((*corner->bricks)[0].y, 0.0f) << "lowest layer first";
    EXPECT_EQ((*corner->bricks)[0].bricks.size(), 2u);

    struct Flags {
        bool rounded, top, bottom, left, right;
        // The defaulted comparison covers all five flags, so one expectation checks a whole brick.
        bool operator==(const Flags&) const = default;
    };
    auto flagsOf = [](const Brick* b) {
        return Flags{b->rounded, b->topBorders, b->bottomBorders, b->leftBorders, b->rightBorders};
    };
    const std::vector<Brick*> cornerBricks = BricksOf(corner);
    // The top brick is alone in its layer, hence rounded, and has a neighbour only below. Each
    // half of the domino has one neighbour beside it, yet carries both the left and the right
    // flag.
    EXPECT_EQ(flagsOf(cornerBricks[0]), (Flags{true, false, true, false, false})) << "top brick";
    EXPECT_EQ(flagsOf(cornerBricks[1]), (Flags{false, true, false, true, true})) << "under the top brick";
    EXPECT_EQ(flagsOf(cornerBricks[2]), (Flags{false, false, false, true, true})) << "open half";
    // Two bricks share this layer, so neither is rounded, and bricks that meet only at an edge set
    // no border flag.
    for (Brick* brick : BricksOf(diagonal)) {
        EXPECT_EQ(flagsOf(brick), (Flags{false, false, false, false, false})) << "diagonal bricks do not touch";
        EXPECT_EQ(brick->figure(), diagonal);
    }
}

TEST_F(FigureTest, ConsecutiveColoursDifferAndTheFirstIsZero) {
    int previous = -1;
    // With three colours, 40 free draws would almost surely repeat one somewhere, so passing means
    // the previous colour is really excluded.
    for (int i = 0; i < 40; ++i) {
        Figure* figure = MakeSingle(2.0f);
        figure->AssignColor();
        if (i == 0) {
            EXPECT_EQ(figure->colorIndex, 0);
        }
        EXPECT_GE(figure->colorIndex, 0);
        EXPECT_LE(figure->colorIndex, 2);
        EXPECT_NE(figure->colorIndex, previous);
        previous = figure->colorIndex;
        const int kept = figure->colorIndex;
        figure->AssignColor();
        EXPECT_EQ(figure->colorIndex, kept) << "a coloured figure keeps its colour";
    }
}

TEST_F(FigureTest, TurnsAndFlipsIgnoreGesturesWhileAnAnimationRuns) {
    Figure* figure = MakeSingle(2.0f);
    Step();
    figure->SetActive();
    figure->OnRotate(true);
    EXPECT_TRUE(figure->moving());
    // The turn is still under way after five steps, so the next gesture arrives in the middle of
    // it.
    Step(5);
    figure->OnRotate(true);
    RunSeconds(0.5, kStep);
    EXPECT_FALSE(figure->moving());
    // A turn of -90 degrees reads as 270; a second one, if it had been queued, would give 180.
    EXPECT_NEAR(figure->transform()->localEulerAngles().y, 270.0f, 0.01f) << "one clockwise turn, not two";

    int flips = 0;
    figure->onFlipCompleted.Add(nullptr, [&] { ++flips; });
    figure->OnFlip();
    Step();
    figure->OnDrop();
    EXPECT_TRUE(figure->waitForDrop()) << "a drop during a flip is ignored";
    RunSeconds(0.5, kStep);
    EXPECT_EQ(flips, 1);
    EXPECT_NEAR(figure->transform()->up().y, -1.0f, 1e-4f) << "turned upside down";

    int drops = 0;
    figure->onDrop.Add(nullptr, [&](Figure*) { ++drops; });
    figure->OnDrop();
    EXPECT_FALSE(figure->waitForDrop());
    EXPECT_FALSE(figure->isKinematic());
    // No step has run since OnDrop, so the drop itself must release the figure and set the speed,
    // before physics moves it.
    EXPECT_FLOAT_EQ(figure->velocity().y, -10.0f);
    EXPECT_EQ(drops, 1);
}

TEST_F(FigureTest, DisposeRemovesTheFigureAndItsBricksWithoutReports) {
    Figure* figure = MakeColumn3(0.0f);
    Step();
    int figureEvents = 0;
    int brickEvents = 0;
    figure->onDestroy.Add(nullptr, [&](Figure*) { ++figureEvents; });
    // Listening on both levels shows that Dispose is silent for the bricks as well as the figure,
    // unlike destroying bricks one by one, which does report.
    for (Brick* brick : BricksOf(figure)) brick->onDestroy.Add(nullptr, [&](Brick*, engine::Vector3) { ++brickEvents; });
    figure->Dispose();
    // Dispose only marks the figure; it is still there to be asked until the next step removes it.
    EXPECT_TRUE(figure->isDestroying());
    Step();
    EXPECT_TRUE(LiveFigures().empty());
    EXPECT_TRUE(Brick::bricksList.empty());
    EXPECT_EQ(figureEvents, 0);
    EXPECT_EQ(brickEvents, 0);
}

TEST_F(FigureTest, DisposeWithDelayRunsTheCallbackOnceThenRemovesEvenIfItThrows) {
    // The quiet pass has to come first: nothing in the loop clears the log, and a message from the
    // throwing pass could still be found by the other one's check.
    for (bool throws : {false, true}) {
        Figure* figure = MakeSingle(0.0f);
        Step();
        int calls = 0;
        figure->DisposeWithDelay(0.5f, [&](Figure* f) {
            EXPECT_EQ(f, figure);
            ++calls;
            if (throws) throw std::runtime_error("callback failed");
        });
        // The delay is 0.5 seconds: at 0.4 nothing may have happened, and at 0.6 in total the
        // callback has run and the figure is gone.
        RunSeconds(0.4, kStep);
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(figure->isDestroying());
        RunSeconds(0.2, kStep);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(LiveFigures().empty()) << "throws " << throws;
        EXPECT_EQ(LogContains(engine::LogLevel::Exception, "callback failed"), throws);
    }
}

TEST_F(FigureTest, BoundsCoverTheLiveBricksOnly) {
    Figure* figure = MakeColumn3(1.0f);
    figure->SetKinematic(true);
    Step();
    Figure::BoundsVertical bounds = figure->GetBoundsVertical();
    // The brick centres are at 1.0, 1.2 and 1.4, and half a brick of 0.1 is added at both ends:
    // 0.9 to 1.5.
    EXPECT_NEAR(bounds.min, 0.9f, 1e-5f);
    EXPECT_NEAR(bounds.max, 1.5f, 1e-5f);
    EXPECT_NEAR(bounds.height(), 0.6f, 1e-5f);
    // The bricks exist for ten more seconds but stop counting as soon as their destruction is
    // scheduled.
    for (Brick* brick : BricksOf(figure)) brick->DelayedDestroy(10.0f);
    bounds = figure->GetBoundsVertical();
    // Without a counted brick the result is inverted, min above max, so callers must not take it
    // for a real range.
    EXPECT_EQ(bounds.min, 99999.0f);
    EXPECT_EQ(bounds.max, -99999.0f);
}

TEST_F(FigureTest, TheSavedStateRoundTripsThroughJsonInFieldOrder) {
    Figure* figure = MakeFigure({{-0.1f, 0.0f, -0.1f}, {0.1f, 0.2f, 0.1f}}, {0.3f, 1.4f, -0.7f});
    figure->transform()->SetLocalEulerAngles({0.0f, 90.0f, 180.0f});
    BricksOf(figure)[1]->transform()->SetLocalEulerAngles({0.0f, 270.0f, 0.0f});
    figure->SetColor(2);
    const Figure::FigureState state = figure->GetState();
    ASSERT_EQ(state.bricks.size(), 2u);
    // Brick positions are saved relative to the figure: 0.2, although the figure itself is at 1.4.
    EXPECT_FLOAT_EQ(state.bricks[1].y, 0.2f);
    EXPECT_NEAR(state.bricks[1].angleY, 270.0f, 1e-3f);

    // ordered_json keeps the order of insertion; the plain json type would sort the keys by name
    // and hide the field order.
    nlohmann::ordered_json json = state;
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"position", "rotation", "colorIndex", "bricks"}));
    // Going through text proves that the written form is enough to restore the state. Exact
    // comparison is possible because the library writes floating point numbers with enough digits
    // to read back the same value.
    const auto back = nlohmann::ordered_json::parse(json.dump()).get<Figure::FigureState>();
    EXPECT_EQ(back.position, state.position);
    EXPECT_EQ(back.rotation, state.rotation);
    EXPECT_EQ(back.colorIndex, 2);
    EXPECT_EQ(back.bricks[1].x, state.bricks[1].x);
    EXPECT_EQ(back.bricks[1].angleY, state.bricks[1].angleY);
}

}  // namespace
