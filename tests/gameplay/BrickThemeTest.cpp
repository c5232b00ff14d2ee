/*
 * Checks how bricks get, keep, swap and give back pooled theme visuals. SetUp resets the shared
 * pool and brick counter, then creates a manager from a catalog of two themes. Each test builds a
 * domino with MakeDomino, whose single tick puts the visuals on, and reads them back through
 * BricksOf. Theme changes go through ThemeManager::SelectTheme, and the tests then compare each
 * visual with the matching entry of manager->packs.
 */
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "gameplay/Brick.h"
#include "gameplay/Figure.h"
#include "gameplay/PoolManager.h"
#include "gameplay/Shape.h"
#include "storage/StoreWorld.h"
#include "themes/ShapePack.h"
#include "themes/ShapePackDefault.h"
#include "themes/ThemeCatalog.h"
#include "themes/ThemeManager.h"

namespace {

// Bricks wearing real theme visuals, with two themes to switch between.
class BrickThemeTest : public StoreWorld {
protected:
    void SetUp() override {
        StoreWorld::SetUp();
        PoolManager::Reset();
        // The counter is static, so without this reset it would carry over from an earlier test in
        // the same process.
        Brick::counter = 0;
        ThemeCatalog catalog;
        for (const char* name : {"First", "Second"}) {
            ThemeEntry entry;
            entry.name = name;
            entry.themeName = name;
            // Index 1 must exist here because MakeDomino colours its figure 1. The two entries
            // differ only in their names, so colour cannot tell the themes apart.
            entry.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
            entry.colorDefault = {0.5f, 0.5f, 0.5f, 1};
            entry.palettes = {ShapePack::Palette{}};
            entry.cap = {ThemeMeshPart{}};
            catalog.themes.push_back(entry);
        }
        manager = ThemeManager::Create(catalog);
    }

    // A two-brick domino coloured 1, its bricks' visuals applied on the first frame.
    Figure* MakeDomino() {
        engine::GameObject* object = engine::GameObject::Create("Figure");
        object->transform()->SetPosition({0.0f, 3.0f, 0.0f});
        for (float x : {-0.1f, 0.1f}) {
            engine::GameObject* brick = engine::GameObject::Create("Brick", object->transform());
            brick->transform()->SetLocalPosition({x, 0.0f, -0.1f});
            brick->AddComponent<Brick>();
        }
        Figure* figure = object->AddComponent<Figure>();
        // Kinematic, so the figure stays at its height while the tests tick, with no floor under
        // it.
        figure->SetKinematic(true);
        figure->SetColor(1);
        Tick();
        return figure;
    }

    // Follows child order and skips children without a Brick, so an index names the same brick on
    // repeated calls.
    static std::vector<Brick*> BricksOf(Figure* figure) {
        std::vector<Brick*> found;
        for (int i = 0; i < figure->transform()->childCount(); ++i) {
            if (Brick* brick = figure->transform()->GetChild(i)->GetComponent<Brick>()) found.push_back(brick);
        }
        return found;
    }

    ThemeManager* manager = nullptr;
};

TEST_F(BrickThemeTest, ABrickWearsAVisualOfTheActiveThemeInItsFiguresColour) {
    Figure* figure = MakeDomino();
    for (Brick* brick : BricksOf(figure)) {
        ShapePack* visual = brick->shapePack.get();
        ASSERT_NE(visual, nullptr);
        EXPECT_EQ(visual->transform()->parent(), brick->transform());
        EXPECT_EQ(visual->transform()->localPosition(), engine::Vector3::zero());
        EXPECT_TRUE(visual->cap == manager->packs[0]->cap);
        EXPECT_EQ(static_cast<ShapePackDefault*>(visual)->colorIndex, 1);
        EXPECT_TRUE(visual->shapeDefault->leftBordersEnabled && visual->shapeDefault->rightBordersEnabled)
            << "the side neighbour's flags reached the visual";
    }
}

TEST_F(BrickThemeTest, ReapplyingTheSameThemeKeepsVisualsAndAnotherThemeReskinsWithFlagsAndColour) {
    Figure* figure = MakeDomino();
    std::vector<ShapePack*> before;
    // These raw pointers stay usable after the theme switch because old visuals are pooled, not
    // destroyed; the last loop reads them again.
    for (Brick* brick : BricksOf(figure)) before.push_back(brick->shapePack.get());
    Brick::ApplyAllTheme();
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(BricksOf(figure)[i]->shapePack.get(), before[i]);

    // No tick follows, so the reskin has to be complete when SelectTheme returns.
    ThemeManager::SelectTheme(manager->packs[1]);
    for (Brick* brick : BricksOf(figure)) {
        ShapePack* visual = brick->shapePack.get();
        ASSERT_NE(visual, nullptr);
        EXPECT_TRUE(visual->cap == manager->packs[1]->cap);
        EXPECT_EQ(static_cast<ShapePackDefault*>(visual)->colorIndex, 1);
        EXPECT_TRUE(visual->shapeDefault->leftBordersEnabled && visual->shapeDefault->rightBordersEnabled);
    }
    for (ShapePack* old : before) {
        EXPECT_FALSE(old->active()) << "the old visuals went back to the pool";
        EXPECT_EQ(old->transform()->parent(), PoolManager::container()->transform());
    }
}

TEST_F(BrickThemeTest, ClearedBordersStayClearedUnderANewTheme) {
    Figure* figure = MakeDomino();
    Brick* brick = BricksOf(figure)[0];
    // Cleared before the switch: the second theme's visual must take over the brick's cleared
    // flags.
    brick->Clear();
    ThemeManager::SelectTheme(manager->packs[1]);
    const Shape* shape = brick->shapePack->shapeDefault.get();
    ASSERT_NE(shape, nullptr);
    EXPECT_FALSE(shape->topBordersEnabled || shape->bottomBorderEnabled || shape->leftBordersEnabled ||
                 shape->rightBordersEnabled);
}

TEST_F(BrickThemeTest, ADelayedDestructionGivesTheVisualBackToThePool) {
    Figure* figure = MakeDomino();
    Brick* brick = BricksOf(figure)[0];
    // Taken now, since the brick must not be asked for its visual once it has been destroyed.
    ShapePack* visual = brick->shapePack.get();
    brick->DelayedDestroy(0.0f);
    Tick();
    Tick();
    EXPECT_FALSE(visual->active());
    EXPECT_EQ(visual->transform()->parent(), PoolManager::container()->transform());
    Figure* other = MakeDomino();
    bool reused = false;
    // The new domino needs two visuals and either brick may receive the pooled one, so one match
    // is enough.
    for (Brick* b : BricksOf(other)) reused = reused || b->shapePack.get() == visual;
    EXPECT_TRUE(reused) << "the released visual is handed out again";
}

}  // namespace
