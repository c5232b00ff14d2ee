/*
 * Tests what becomes of a figure when its bricks are destroyed from outside. Each test builds a
 * figure, steps the world, destroys brick objects, steps again and then looks at the figures left
 * under the stack. A layer emptied inside or on top of a column turns the rest into new figures,
 * while a layer that still has a brick keeps the figure whole. Bricks are picked by creation
 * order.
 */
#include <algorithm>
#include <vector>

#include "FigureWorld.h"

namespace {

class FigureSplitTest : public FigureWorld {};

TEST_F(FigureSplitTest, DestroyingLayersOfAThreeLayerColumnSplitsItAsTheGapsSay) {
    struct Case {
        std::vector<int> destroyed;  // layer indexes
        std::vector<int> pieceSizes;  // bricks per resulting figure, lowest first
        bool originalRemoved;
    };
    const Case cases[] = {
        {{1}, {1, 1}, true},     // middle: two pieces
        {{2}, {2}, true},        // top: the rest becomes one new figure
        {{0}, {2}, false},       // bottom: the figure keeps the rest and falls
        {{0, 1, 2}, {}, true},   // everything: the figure goes
    };
    for (const Case& c : cases) {
        Figure* column = MakeColumn3(0.0f);
        column->SetFromHand(true);
        // Not the neutral -1, so the check on the pieces can tell a reset colour from a copied
        // one.
        column->colorIndex = 2;
        int destroyedEvents = 0;
        column->onDestroy.Add(nullptr, [&](Figure*) { ++destroyedEvents; });
        Step();
        const engine::Handle<Figure> original(column);
        // Collected before anything is destroyed, while index and layer still agree: the column is
        // built lowest brick first.
        const std::vector<Brick*> bricks = BricksOf(column);
        for (int layer : c.destroyed) engine::Destroy(bricks[layer]->gameObject());
        Step();

        EXPECT_EQ(!original, c.originalRemoved);
        EXPECT_EQ(destroyedEvents, c.originalRemoved ? 1 : 0);
        std::vector<Figure*> figures = LiveFigures();
        std::sort(figures.begin(), figures.end(), [](Figure* a, Figure* b) {
            return a->GetBoundsVertical().min < b->GetBoundsVertical().min;
        });
        std::vector<int> sizes;
        for (Figure* figure : figures) sizes.push_back(static_cast<int>(BricksOf(figure).size()));
        EXPECT_EQ(sizes, c.pieceSizes);
        for (Figure* figure : figures) {
            // Only the bottom case reaches this with the original alive; it is not a new piece and
            // is not held to the neutral colour.
            if (figure == original.get()) continue;
            EXPECT_TRUE(figure->fromHand()) << "pieces inherit fromHand";
            EXPECT_EQ(figure->colorIndex, -1) << "pieces show the neutral colour";
            for (Brick* brick : BricksOf(figure)) EXPECT_EQ(brick->figure(), figure);
        }
        // LiveFigures looks at the whole stack, so leftovers of one case would be counted in the
        // next.
        for (Figure* figure : figures) figure->Dispose();
        Step();
    }
}

TEST_F(FigureSplitTest, SplitPiecesKeepTheirWorldPlaceAndRebuildTheirLayers) {
    Figure* column = MakeColumn3(0.4f);
    column->transform()->SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    Step();
    const std::vector<Brick*> bricks = BricksOf(column);
    const engine::Vector3 topBefore = bricks[2]->transform()->position();
    engine::Destroy(bricks[1]->gameObject());
    Step();
    Figure* upper = bricks[2]->figure();
    ASSERT_NE(upper, nullptr);
    EXPECT_NE(upper, column);
    // Height is left out of the comparison, as the piece is free to fall once it is split off.
    const engine::Vector3 topAfter = bricks[2]->transform()->position();
    EXPECT_NEAR(topAfter.x, topBefore.x, 1e-5f);
    EXPECT_NEAR(topAfter.z, topBefore.z, 1e-5f);
    Step(60);
    ASSERT_TRUE(upper->bricks.has_value());
    ASSERT_EQ(upper->bricks->size(), 1u);
    EXPECT_TRUE(bricks[2]->rounded) << "alone in its layer once the piece rebuilt its layers";
    EXPECT_FALSE(bricks[2]->bottomBorders) << "the brick below is gone";
    EXPECT_EQ(upper->gameObject()->name().rfind("Figure ", 0), 0u);
    // The two bricks began 0.4 apart; with the middle one gone the distance closes to one layer,
    // 0.2.
    EXPECT_NEAR(bricks[2]->transform()->position().y - bricks[0]->transform()->position().y, 0.2f, 1e-5f)
        << "the upper piece falls onto the lower one";
}

TEST_F(FigureSplitTest, ALayerWithBricksLeftKeepsTheFigureWhole) {
    Figure* square = MakeFigure({{-0.1f, 0.0f, -0.1f}, {0.1f, 0.0f, -0.1f}, {-0.1f, 0.2f, -0.1f}}, {0.0f, 0.0f, 0.0f});
    Step();
    const engine::Handle<Figure> handle(square);
    // This brick carries the top one. The second brick of the bottom layer remains, so no layer is
    // empty and nothing splits.
    engine::Destroy(BricksOf(square)[0]->gameObject());
    Step();
    ASSERT_TRUE(handle.get());
    EXPECT_EQ(BricksOf(square).size(), 2u);
    EXPECT_EQ(LiveFigures().size(), 1u);
}

}  // namespace
