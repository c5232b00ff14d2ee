/*
 * Checks the visuals that theme packs hand out: which colour or material an index selects, which
 * border pieces show, and what data a visual carries from its theme. Each test builds a manager
 * from theme entries and takes instances of a pack's prefab from the pool, with no bricks
 * involved. Materials are compared by pointer as well as by colour, because bricks of equal colour
 * are meant to share one material object, while a blinking brick must have its own.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "gameplay/Shape.h"
#include "themes/ThemeWorld.h"

namespace {

using engine::Color;

class ShapePackTest : public ThemeWorld {
protected:
    template <class T>
    T* Instance(ShapePack* pack) {
        // Every call takes an instance out of the pool, so two calls in a row yield two different
        // visuals.
        return PoolManager::GetInstance<T>(pack->prefab);
    }
    static Color MaterialColor(ShapePack* visual) { return visual->shapeDefault->sharedMaterial()->color(); }
};

TEST_F(ShapePackTest, DefaultPackWrapsColourIndicesAndUsesTheNeutralColourForMinusOne) {
    ThemeManager* manager = MakeManager({Entry("Four", 4)});
    auto* visual = Instance<ShapePackDefault>(manager->packs[0]);
    ASSERT_NE(visual, nullptr);
    struct Case {
        int index;
        int expectedIndex;  // -1: colorDefault
    };
    // With four colours, 9 wraps to 9 % 4 = 1 and 4, the first index past the end, wraps to 0. The
    // cases run on one visual, so index 2 after -1 also shows that the neutral colour does not
    // stick.
    for (Case c : {Case{9, 1}, Case{-1, -1}, Case{2, 2}, Case{4, 0}}) {
        visual->SetColor(c.index);
        const Color expected = c.expectedIndex < 0 ? visual->colorDefault : visual->colors[c.expectedIndex];
        EXPECT_EQ(visual->colorIndex, c.expectedIndex) << "SetColor(" << c.index << ")";
        EXPECT_EQ(visual->color, expected);
        EXPECT_EQ(MaterialColor(visual), expected);
    }
}

TEST_F(ShapePackTest, AFreshVisualShowsOnlyTheCubeAndFlagsShowTheirPieces) {
    ThemeManager* manager = MakeManager({Entry("Plain")});
    auto* visual = Instance<ShapePackDefault>(manager->packs[0]);
    const Shape* shape = visual->shapeDefault.get();
    using Piece = Shape::Renderer Shape::*;
    auto shownPieces = [&] {
        std::vector<Piece> shown;
        for (Piece piece : Shape::BorderPieces()) {
            const render::MeshRenderer* renderer = (shape->*piece).get();
            // This lambda returns a value, where a fatal gtest assertion cannot be used, so a
            // missing piece is reported here and then skipped by the null check.
            EXPECT_NE(renderer, nullptr) << "a border piece was not built";
            if (renderer && renderer->enabled()) shown.push_back(piece);
        }
        return shown;
    };
    EXPECT_TRUE(shape->objectRenderer->enabled());
    EXPECT_TRUE(shownPieces().empty());

    visual->SetBottomBorders(true);
    // The vectors are compared in order, so this list has to follow the order of
    // Shape::BorderPieces().
    EXPECT_EQ(shownPieces(), (std::vector<Piece>{&Shape::borderBottomOuter, &Shape::borderBottomInnerLeft,
                                                 &Shape::borderBottomInnerRight, &Shape::borderBottomInnerCutV,
                                                 &Shape::borderBottomLeftCutV, &Shape::borderBottomRightCutV}));
    visual->Clear();
    EXPECT_TRUE(shownPieces().empty());
}

TEST_F(ShapePackTest, EveryVisualCarriesItsThemesStoreDataAndAThemeWithoutAnEmptyObject) {
    ThemeEntry withStore = Entry("Shop");
    withStore.store = nlohmann::json{{"price", 300}, {"tile", {{"art", "shop.png"}}}};
    ThemeManager* manager = MakeManager({withStore, Entry("Bare")});
    auto* first = Instance<ShapePack>(manager->packs[0]);
    auto* second = Instance<ShapePack>(manager->packs[0]);
    // The first visual is still in use, so the pool must supply another; the loop then compares
    // the pack and both instances with the entry's data.
    ASSERT_NE(first, second);
    for (const ShapePack* pack : {static_cast<const ShapePack*>(manager->packs[0]), static_cast<const ShapePack*>(first),
                                  static_cast<const ShapePack*>(second)}) {
        ASSERT_NE(pack->storeData, nullptr);
        EXPECT_EQ(*pack->storeData, withStore.store) << pack->objectName();
    }
    const ShapePack* bare = Instance<ShapePack>(manager->packs[1]);
    // A theme without store data still gets an empty JSON object, so readers need no null check.
    ASSERT_NE(bare->storeData, nullptr);
    EXPECT_EQ(*bare->storeData, nlohmann::json::object());
}

TEST_F(ShapePackTest, BricksOfOneColourShareOneMaterialAcrossThemes) {
    ThemeEntry other = Entry("Other", 3);
    other.colors[0] = Color{0.9f, 0.1f, 0.1f, 1};
    ThemeEntry first = Entry("First", 3);
    // The same red sits at index 2 in one theme and index 0 in the other, so sharing has to depend
    // on the colour itself and not on the index or the pack.
    first.colors[2] = other.colors[0];
    ThemeManager* manager = MakeManager({first, other});
    auto* a = Instance<ShapePackDefault>(manager->packs[0]);
    auto* b = Instance<ShapePackDefault>(manager->packs[0]);
    auto* c = Instance<ShapePackDefault>(manager->packs[1]);
    a->SetColor(2);
    b->SetColor(2);
    c->SetColor(0);
    EXPECT_EQ(a->shapeDefault->sharedMaterial(), b->shapeDefault->sharedMaterial());
    EXPECT_EQ(a->shapeDefault->sharedMaterial(), c->shapeDefault->sharedMaterial());
    b->SetColor(1);
    // Changing one brick's colour must move it to another material. Recolouring the shared one
    // would change the other two bricks as well.
    EXPECT_NE(a->shapeDefault->sharedMaterial(), b->shapeDefault->sharedMaterial());
    EXPECT_EQ(a->shapeDefault->borderTopOuter->sharedMaterial(), a->shapeDefault->sharedMaterial())
        << "the outline must share the brick's material";
}

TEST_F(ShapePackTest, BlinkFlashesWhiteAndReturnsToTheBrickColourOnItsOwnMaterial) {
    ThemeManager* manager = MakeManager({Entry("Blinking", 3)});
    auto* visual = Instance<ShapePackDefault>(manager->packs[0]);
    auto* neighbour = Instance<ShapePackDefault>(manager->packs[0]);
    // Both visuals start on the same colour and thus on one shared material, which the blink has
    // to leave before it changes anything.
    visual->SetColor(1);
    neighbour->SetColor(1);
    visual->Blink();
    EXPECT_NE(visual->shapeDefault->sharedMaterial(), neighbour->shapeDefault->sharedMaterial())
        << "the blink would flash every brick of the colour";
    float brightest = 0.0f;
    // Thirty ticks of 0.5 / 30 s cover half a second, by which time the blink must be over. The
    // peak is tracked on every frame because the flash is gone by the end, and the red channel
    // stands for white.
    for (int frame = 0; frame < 30; ++frame) {
        Tick(0.5 / 30);
        brightest = std::max(brightest, MaterialColor(visual).r);
    }
    EXPECT_GT(brightest, 0.95f);
    EXPECT_EQ(MaterialColor(visual), visual->colors[1]);
    EXPECT_EQ(MaterialColor(neighbour), visual->colors[1]);
}

TEST_F(ShapePackTest, RoundedPackTakesMaterialsByIndex) {
    ThemeManager* manager = MakeManager({Entry("Round", 3, false, false, ThemeEntry::Kind::Rounded)});
    auto* visual = Instance<ShapePackRounded>(manager->packs[0]);
    ASSERT_NE(visual, nullptr);
    struct Case {
        int index;
        int expected;
    };
    // With three materials, 4 % 3 = 1 and 5 % 3 = 2.
    for (Case c : {Case{1, 1}, Case{4, 1}, Case{5, 2}}) {
        visual->SetColor(c.index);
        EXPECT_EQ(visual->shapeDefault->sharedMaterial(), visual->materials[c.expected]) << "SetColor(" << c.index << ")";
    }
    // For -1 the test expects no particular material, only one of the pack's own; repeating the
    // call covers a choice that may differ each time.
    for (int i = 0; i < 10; ++i) {
        visual->SetColor(-1);
        const auto& m = visual->shapeDefault->sharedMaterial();
        EXPECT_NE(std::find(visual->materials.begin(), visual->materials.end(), m), visual->materials.end());
    }
}

TEST_F(ShapePackTest, RandomMaterialPacksHandMaterialsOutInTurnAndIgnoreColours) {
    ThemeEntry entry = Entry("Mosaic", 3, false, false, ThemeEntry::Kind::Rounded);
    entry.useRandomMaterial = true;
    ThemeManager* manager = MakeManager({entry});
    std::vector<ShapePackRounded*> visuals;
    for (int i = 0; i < 4; ++i) visuals.push_back(Instance<ShapePackRounded>(manager->packs[0]));
    Tick();  // instances start on their first frame
    const auto& materials = visuals[0]->materials;
    // Visual i gets material (i + 1) % 3, so the turn begins at 1 and the fourth visual wraps back
    // to it. Comparing with the first visual's list also requires the instances to share the same
    // material objects.
    const int expected[] = {1, 2, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(visuals[i]->shapeDefault->sharedMaterial(), materials[expected[i]]) << i;
    visuals[0]->SetColor(2);
    EXPECT_EQ(visuals[0]->shapeDefault->sharedMaterial(), materials[1]) << "a figure colour overrode the turn";
}

}  // namespace
