/*
 * Follows a Brick from creation to removal: its place in the static lists, delayed and immediate
 * destruction, the report through onDestroy, its border flags, and the state it hands out. Loose
 * bricks get an object of their own, while bricks that belong to a figure come from the
 * FigureWorld helpers. Removal is completed by the frames a test steps through, so checks before
 * and after Step tell a brick that is leaving from one that is gone.
 */
#include <algorithm>
#include <vector>

#include "FigureWorld.h"

namespace {

class BrickTest : public FigureWorld {
protected:
    Brick* MakeLooseBrick(engine::Vector3 position) {
        engine::GameObject* object = engine::GameObject::Create("Brick");
        // The object is moved first, so the component is added to an object that is already in
        // place.
        object->transform()->SetPosition(position);
        return object->AddComponent<Brick>();
    }
};

TEST_F(BrickTest, BricksAreCountedNamedAndListedWhileTheyLive) {
    Brick* first = MakeLooseBrick({0.0f, 5.0f, 0.0f});
    Brick* second = MakeLooseBrick({1.0f, 5.0f, 0.0f});
    // The object was created as plain "Brick"; the number comes with the component.
    EXPECT_EQ(first->gameObject()->name(), "Brick 1");
    EXPECT_EQ(second->gameObject()->name(), "Brick 2");
    EXPECT_EQ(std::vector<Brick*>(Brick::bricks().begin(), Brick::bricks().end()), (std::vector<Brick*>{first, second}));
    ASSERT_NE(first->GetComponent<physics::BoxCollider>(), nullptr);
    EXPECT_EQ(first->GetComponent<physics::BoxCollider>()->size(), engine::Vector3(0.2f, 0.2f, 0.2f));
    engine::Destroy(first->gameObject());
    Step();
    EXPECT_EQ(std::vector<Brick*>(Brick::bricks().begin(), Brick::bricks().end()), (std::vector<Brick*>{second}));
}

TEST_F(BrickTest, BricksOnTheirWayOutAreListedUntilTheyAreGone) {
    Brick* staying = MakeLooseBrick({0.0f, 5.0f, 0.0f});
    Brick* cleared = MakeLooseBrick({1.0f, 5.0f, 0.0f});
    Brick* disposed = MakeLooseBrick({2.0f, 5.0f, 0.0f});
    Step();
    auto destroying = [] {
        std::vector<Brick*> listed(Brick::destroyingBricks().begin(), Brick::destroyingBricks().end());
        // Sorted by address here and in the expected vector, so the checks do not depend on the
        // order in which bricks were put on the list.
        std::sort(listed.begin(), listed.end());
        return listed;
    };
    EXPECT_TRUE(destroying().empty());
    cleared->DelayedDestroy(1.0f);
    cleared->DelayedDestroy(1.0f);
    disposed->Dispose();
    std::vector<Brick*> both{cleared, disposed};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(destroying(), both) << "each once, however often asked";
    Step();
    EXPECT_EQ(destroying(), std::vector<Brick*>{cleared}) << "a disposed brick goes at the end of its frame";
    // Together with the step above, 1.1 seconds takes the cleared brick past its wait of 1 second.
    RunSeconds(1.1, kStep);
    EXPECT_TRUE(destroying().empty());
    EXPECT_EQ(std::vector<Brick*>(Brick::bricks().begin(), Brick::bricks().end()), std::vector<Brick*>{staying});
}

TEST_F(BrickTest, DelayedDestroyReportsOnceAfterTheWaitAndIgnoresRepeats) {
    Brick* brick = MakeLooseBrick({0.0f, 5.0f, 0.0f});
    Step();
    std::vector<engine::Vector3> reports;
    brick->onDestroy.Add(nullptr, [&](Brick* b, engine::Vector3 position) {
        EXPECT_EQ(b, brick);
        reports.push_back(position);
    });
    brick->DelayedDestroy(1.0f);
    EXPECT_TRUE(brick->isDestroying());
    RunSeconds(0.5, kStep);
    // Asks for immediate destruction half a second into a wait of 1 second. The brick must outlast
    // the two steps that follow, and the further 0.6 seconds then take it past the original end.
    brick->DelayedDestroy(0.0f);
    Step(2);
    EXPECT_TRUE(reports.empty()) << "the second call must not shorten the wait";
    RunSeconds(0.6, kStep);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], engine::Vector3(0.0f, 5.0f, 0.0f));
    EXPECT_TRUE(Brick::bricksList.empty());
}

TEST_F(BrickTest, DisposeRemovesTheBrickUnreportedAndStopsAPendingDestruction) {
    Brick* brick = MakeLooseBrick({0.0f, 5.0f, 0.0f});
    Step();
    int reports = 0;
    brick->onDestroy.Add(nullptr, [&](Brick*, engine::Vector3) { ++reports; });
    brick->Dispose();
    // The flag is set at once, while the brick leaves bricksList only with the step below.
    EXPECT_TRUE(brick->isDestroying());
    Step();
    EXPECT_TRUE(Brick::bricksList.empty());
    EXPECT_EQ(reports, 0);
}

TEST_F(BrickTest, ADestroyedBrickOfAFigureIsReportedBeforeTheFigureDropsIt) {
    Figure* figure = MakeColumn3(0.0f);
    Step();
    Brick* middle = BricksOf(figure)[1];
    int reports = 0;
    middle->onDestroy.Add(nullptr, [&](Brick* b, engine::Vector3) {
        ++reports;
        // This has to be checked inside the callback, the moment at which the brick must still
        // know its figure.
        EXPECT_EQ(b->figure(), figure);
    });
    middle->DelayedDestroy(0.0f);
    Step(2);
    EXPECT_EQ(reports, 1);
    // Without its middle brick the column falls into two separate pieces, each a figure of its
    // own.
    EXPECT_EQ(LiveFigures().size(), 2u);
}

TEST_F(BrickTest, FlagsAreKeptWithoutAVisualAndClearResetsTheBorders) {
    Brick* brick = MakeLooseBrick({0.0f, 5.0f, 0.0f});
    brick->SetRounded(true);
    brick->SetTopBorders(true);
    brick->SetBottomBorders(true);
    brick->SetLeftBorders(true);
    brick->SetRightBorders(true);
    EXPECT_TRUE(brick->topBorders && brick->bottomBorders && brick->leftBorders && brick->rightBorders);
    EXPECT_FALSE(brick->visible()) << "no visual, nothing drawn";
    brick->Clear();
    EXPECT_FALSE(brick->topBorders || brick->bottomBorders || brick->leftBorders || brick->rightBorders);
    EXPECT_TRUE(brick->rounded) << "Clear touches the four borders only";
    const render::Bounds bounds = brick->bounds();
    EXPECT_EQ(bounds.center, engine::Vector3(0.0f, 5.0f, 0.0f));
    // Extents are half the size, so the 0.2 wide brick reaches 0.1 to each side of its centre even
    // with no visual to measure.
    EXPECT_EQ(bounds.extents, engine::Vector3(0.1f, 0.1f, 0.1f));
}

TEST_F(BrickTest, GetStateHoldsTheLocalPositionAndYaw) {
    Figure* figure = MakeFigure({{0.1f, 0.2f, -0.1f}}, {1.0f, 2.0f, 3.0f});
    Brick* brick = BricksOf(figure)[0];
    brick->transform()->SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    const Brick::BrickState state = brick->GetState();
    // The state is relative to the figure: with the figure at (1, 2, 3) the brick stands at about
    // (1.1, 2.2, 2.9) in the world, but x must read 0.1.
    EXPECT_FLOAT_EQ(state.x, 0.1f);
    EXPECT_FLOAT_EQ(state.y, 0.2f);
    EXPECT_FLOAT_EQ(state.z, -0.1f);
    EXPECT_NEAR(state.angleY, 90.0f, 1e-3f);
}

}  // namespace
