/*
 * Checks that bricks in a running engine follow the active theme while keeping their outline flags
 * and colour index. A shared helper builds three bricks, the first two joined by a figure; the
 * tests then switch themes or dispose of a brick and inspect the visuals the bricks hold. Visuals
 * are pooled, so they are compared by raw pointer: an equal pointer means the visual was kept or
 * handed out again. Each test makes the theme manager before its bricks, so that a theme is in
 * place when they start.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gameplay/Figure.h"
#include "gameplay/Shape.h"
#include "storage/DataStorage.h"
#include "themes/ThemeWorld.h"

namespace {

class BrickThemeTest : public ThemeWorld {
protected:
    // A domino over a single brick of no figure: flags on both domino bricks.
    void MakeBricks() {
        engine::GameObject* figureObject = engine::GameObject::Create("Figure");
        // Index 0 is the brick at x = -0.1 and index 1 the one at x = 0.1, an order the tests rely
        // on. The 270 degree turn points the second brick's left side at -x, so its left flag
        // meets the first brick's right flag.
        for (float x : {-0.1f, 0.1f}) {
            engine::GameObject* brickObject = engine::GameObject::Create("Brick", figureObject->transform());
            brickObject->transform()->SetLocalPosition({x, 0.0f, -0.1f});
            if (x > 0) brickObject->transform()->SetLocalEulerAngles({0, 270, 0});
            bricks.push_back(brickObject->AddComponent<Brick>());
        }
        figure = figureObject->AddComponent<Figure>();
        engine::GameObject* loose = engine::GameObject::Create("Loose");
        loose->transform()->SetPosition({-0.1f, 0.2f, -0.1f});
        bricks.push_back(loose->AddComponent<Brick>());
        // The components get their first frame before the figure passes colour index 1 on. The
        // loose brick, at index 2, belongs to no figure and so keeps the neutral colour.
        Tick();
        figure->SetColor(1);
    }

    // Holds copies of the values, so a look taken before a theme change can still be compared
    // after the visual has gone back to the pool.
    struct Look {
        bool top, bottom, left, right;
        engine::Color color;
    };
    // Reads the colour from the material in use, not from a stored index. The brick must already
    // hold a visual.
    static Look LookOf(const Brick* brick) {
        const ShapePack* visual = brick->shapePack.get();
        const Shape* shape = visual->shapeDefault.get();
        return {shape->topBordersEnabled, shape->bottomBorderEnabled, shape->leftBordersEnabled,
                shape->rightBordersEnabled, shape->sharedMaterial()->color()};
    }

    std::vector<Brick*> bricks;
    Figure* figure = nullptr;
};

TEST_F(BrickThemeTest, ReapplyingTheSameThemeKeepsEveryVisual) {
    MakeManager({Entry("First"), Entry("Second")});
    MakeBricks();
    std::vector<ShapePack*> before;
    for (Brick* brick : bricks) before.push_back(brick->shapePack.get());
    ASSERT_NE(before[0], nullptr);

    Brick::ApplyAllTheme();

    for (size_t i = 0; i < bricks.size(); ++i) EXPECT_EQ(bricks[i]->shapePack.get(), before[i]) << "brick " << i;
}

TEST_F(BrickThemeTest, ANewThemeReskinsEveryBrickKeepingFlagsAndColour) {
    ThemeManager* manager = MakeManager({Entry("First", 3), Entry("Second", 3)});
    MakeBricks();
    std::vector<Look> before;
    for (Brick* brick : bricks) before.push_back(LookOf(brick));
    ASSERT_TRUE(before[0].right && before[1].left) << "the domino's bricks are not joined";

    // Flags and colour index belong to the brick and must survive the switch, while the visual and
    // the actual colour come from the new pack.
    ThemeManager::SelectTheme(manager->packs[1]);

    const auto* second = static_cast<const ShapePackDefault*>(manager->packs[1]);
    for (size_t i = 0; i < bricks.size(); ++i) {
        const ShapePack* visual = bricks[i]->shapePack.get();
        ASSERT_NE(visual, nullptr);
        EXPECT_EQ(visual->cap, second->cap) << "brick " << i << " kept the old theme";
        const Look after = LookOf(bricks[i]);
        // Colour is left out here because it changes with the theme; it is checked against the
        // second pack below.
        EXPECT_EQ(std::tie(after.top, after.bottom, after.left, after.right),
                  std::tie(before[i].top, before[i].bottom, before[i].left, before[i].right))
            << "brick " << i;
    }
    EXPECT_EQ(LookOf(bricks[0]).color, second->colors[1]);
    EXPECT_EQ(LookOf(bricks[2]).color, second->colorDefault) << "a brick without figure takes the neutral colour";
}

TEST_F(BrickThemeTest, ReleasedVisualsReturnToThePoolForTheNextBrick) {
    ThemeManager* manager = MakeManager({Entry("First"), Entry("Second")});
    MakeBricks();
    ShapePack* firstVisual = bricks[0]->shapePack.get();
    ThemeManager::SelectTheme(manager->packs[1]);
    // A released visual is switched off but not destroyed, which is why the old pointer can still
    // be read here.
    EXPECT_FALSE(firstVisual->active());
    EXPECT_FALSE(firstVisual->gameObject()->activeSelf());

    ThemeManager::SelectTheme(manager->packs[0]);
    std::vector<ShapePack*> reused;
    for (Brick* brick : bricks) reused.push_back(brick->shapePack.get());
    // Which brick receives the pooled visual is not fixed, so finding it on any of the three is
    // enough.
    EXPECT_NE(std::find(reused.begin(), reused.end(), firstVisual), reused.end())
        << "switching back made new visuals instead of reusing the pooled ones";
}

// A pooled visual still carries its last brick's outline and colour when it is handed
// out again; the new brick's look must replace both, on every piece.
TEST_F(BrickThemeTest, APooledVisualTakesOnlyTheLookOfItsNewBrick) {
    ThemeManager* manager = MakeManager({Entry("Plain")});
    MakeBricks();
    ShapePack* joined = bricks[0]->shapePack.get();
    ASSERT_TRUE(LookOf(bricks[0]).right || LookOf(bricks[0]).left);
    bricks[0]->Dispose();
    Tick();

    engine::GameObject* object = engine::GameObject::Create("Alone");
    Brick* alone = object->AddComponent<Brick>();
    alone->SetTopBorders(true);
    Tick();
    // The checks below read the new brick's look through the old pointer, so they mean nothing
    // unless it is the same visual.
    ASSERT_EQ(alone->shapePack.get(), joined) << "the released visual was not reused";

    const Shape* shape = joined->shapeDefault.get();
    EXPECT_TRUE(shape->objectRenderer->enabled());
    for (auto piece : Shape::BorderPieces()) {
        const render::MeshRenderer* renderer = (shape->*piece).get();
        EXPECT_EQ(renderer->enabled(), Shape::PieceShown(piece, true, false, false, false))
            << renderer->gameObject()->name();
        EXPECT_EQ(renderer->sharedMaterial(), shape->sharedMaterial()) << renderer->gameObject()->name();
    }
    const auto* pack = static_cast<const ShapePackDefault*>(manager->packs[0]);
    EXPECT_EQ(shape->sharedMaterial()->color(), pack->colorDefault) << "a brick without figure is neutral";
    EXPECT_TRUE(joined->gameObject()->activeInHierarchy());
}

}  // namespace
