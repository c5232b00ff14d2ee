/*
 * Follows the visuals that bricks wear through a series of theme switches. The first fixture
 * watches lifetimes: handles taken before a switch show afterwards which visuals are still there.
 * The second watches content: visuals handed from one theme to another are compared, field by
 * field, with one built directly from the new theme's prefab. In both, the order of the selections
 * matters, since what happens to a visual depends on whether its theme was left at this switch or
 * at the one before.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <typeinfo>
#include <vector>

#include "engine/Handle.h"
#include "engine/Template.h"
#include "gameplay/Shape.h"
#include "themes/BrickMeshes.h"
#include "themes/ThemeWorld.h"

namespace {

// A theme switch leaves the visuals of the theme left idle in the pool. They stay for
// a switch back; those of a theme left before that go. Never one in use, and never a
// spare of the theme shown.
class ThemePoolTest : public ThemeWorld {
protected:
    // The closing tick lets the new bricks take visuals of the theme at index 0, so each test
    // starts with three worn visuals of First.
    void SetUp() override {
        ThemeWorld::SetUp();
        manager = MakeManager({Entry("First"), Entry("Second"), Entry("Third")});
        for (int i = 0; i < 3; ++i) bricks.push_back(engine::GameObject::Create("Brick")->AddComponent<Brick>());
        Tick();
    }

    // The checks read the state one tick after the selection, once the switch has had a frame to
    // take effect.
    void Select(int theme) {
        ThemeManager::SelectTheme(manager->packs[static_cast<size_t>(theme)]);
        Tick();
    }

    // Visuals of a theme taken from the pool and given back at once: its spares.
    std::vector<engine::Handle<ShapePack>> Spares(int theme, int count) {
        // All are taken before the first is released. Releasing each at once would let the pool
        // hand the same visual out again, and the result would hold one visual several times.
        std::vector<ShapePack*> taken;
        for (int i = 0; i < count; ++i) {
            taken.push_back(PoolManager::GetInstance<ShapePack>(manager->packs[static_cast<size_t>(theme)]->prefab));
        }
        std::vector<engine::Handle<ShapePack>> spares;
        for (ShapePack* visual : taken) {
            visual->Release();
            spares.emplace_back(visual);
        }
        return spares;
    }

    // Handles rather than plain pointers, because these are read again after a switch that may
    // have destroyed the visuals.
    std::vector<engine::Handle<ShapePack>> Worn() const {
        std::vector<engine::Handle<ShapePack>> worn;
        for (Brick* brick : bricks) worn.emplace_back(brick->shapePack.get());
        return worn;
    }

    static size_t Alive(const std::vector<engine::Handle<ShapePack>>& visuals) {
        size_t alive = 0;
        for (const auto& visual : visuals) alive += visual ? 1 : 0;
        return alive;
    }

    ThemeManager* manager = nullptr;
    std::vector<Brick*> bricks;
};

TEST_F(ThemePoolTest, TheThemeJustLeftKeepsItsVisualsAndTheOneLeftBeforeLosesThem) {
    const auto firstWorn = Worn();
    ASSERT_EQ(Alive(firstWorn), 3u);

    Select(1);
    EXPECT_EQ(Alive(firstWorn), 3u) << "kept for a switch back";
    const auto secondWorn = Worn();

    // Second is now the theme just left, which pushes First out of that place: its three visuals
    // go and Second's three stay.
    Select(2);
    EXPECT_EQ(Alive(firstWorn), 0u) << "left two switches ago";
    EXPECT_EQ(Alive(secondWorn), 3u) << "just left";
    for (Brick* brick : bricks) EXPECT_EQ(brick->shapePack->cap, manager->packs[2]->cap);
}

TEST_F(ThemePoolTest, SparesOfTheShownThemeAndVisualsInUseStay) {
    // Taken and not given back, so it counts as in use although no brick wears it.
    engine::Handle<ShapePack> inUse(PoolManager::GetInstance<ShapePack>(manager->packs[0]->prefab));
    const auto firstWorn = Worn();
    Select(1);
    // Five spares for three bricks: after the switch three are worn and two lie idle, and all five
    // must still be there.
    const auto thirdSpares = Spares(2, 5);

    Select(2);

    EXPECT_EQ(Alive(firstWorn), 0u);
    EXPECT_EQ(Alive(thirdSpares), 5u) << "three now worn, two still spare";
    ASSERT_TRUE(inUse) << "a visual in use is never taken away";
    EXPECT_TRUE(inUse->active());
}

TEST_F(ThemePoolTest, TheSparesOfTheThemeLeftAreRedressedWhileTheVisualsItsBricksWoreStay) {
    // Objects are held instead of packs, because re-dressing may replace the pack component while
    // its object lives on.
    std::vector<engine::Handle<engine::GameObject>> spareObjects;
    for (const auto& spare : Spares(0, 2)) spareObjects.emplace_back(spare->gameObject());
    const auto firstWorn = Worn();
    Select(1);
    EXPECT_EQ(Alive(firstWorn), 3u);
    size_t redressed = 0;
    for (Brick* brick : bricks) {
        EXPECT_EQ(brick->shapePack->cap, manager->packs[1]->cap);
        // Counts the bricks whose new visual sits on one of the old spare objects. Three are
        // needed and two spares exist, so two match and the third brick gets a new object.
        for (const auto& spare : spareObjects) redressed += spare.get() == brick->shapePack->gameObject() ? 1 : 0;
    }
    EXPECT_EQ(redressed, 2u) << "two spares, one visual built";
}

TEST_F(ThemePoolTest, AThemeLeftTwoSwitchesAgoIsBuiltAgainOnItsReturn) {
    Select(1);
    Select(2);
    // First lost its visuals at the previous switch, so this return can't simply pick them up
    // again. The loop below checks that the replacements are dressed as First and really shown.
    Select(0);

    const auto worn = Worn();
    EXPECT_EQ(Alive(worn), 3u);
    for (const auto& visual : worn) {
        EXPECT_EQ(visual->cap, manager->packs[0]->cap);
        EXPECT_TRUE(visual->gameObject()->activeInHierarchy());
        EXPECT_TRUE(visual->shapeDefault->objectRenderer->isActiveAndEnabled());
    }
}

// The visuals of a theme left two switches ago are re-dressed for the theme shown, and
// nothing of their old theme may show through: not its kind of pack, its bevel, its
// colour or its values.
class RedressedVisualTest : public ThemeWorld {
protected:
    // Default and rounded kinds alternate, and neighbours differ in bevel, while colour counts,
    // neutral colours and store data vary too. A value left over from the old theme then differs
    // from the expected one.
    void SetUp() override {
        ThemeWorld::SetUp();
        ThemeEntry first = Entry("First");
        ThemeEntry second = Entry("Second", 3, false, false, ThemeEntry::Kind::Rounded);
        ThemeEntry third = Entry("Third", 4);
        ThemeEntry fourth = Entry("Fourth", 2, false, false, ThemeEntry::Kind::Rounded);
        first.bevel = 0.03f;
        second.bevel = 0.045f;
        third.bevel = 0.02f;
        fourth.bevel = 0.035f;
        first.colorDefault = {0.9f, 0.1f, 0.1f, 1.0f};
        third.colorDefault = {0.1f, 0.9f, 0.1f, 1.0f};
        third.store = nlohmann::json{{"price", 300}};
        fourth.colors = {{0.2f, 0.2f, 0.9f, 1.0f}, {0.9f, 0.9f, 0.2f, 1.0f}};
        manager = MakeManager({first, second, third, fourth});
        for (int i = 0; i < 3; ++i) {
            auto* brick = engine::GameObject::Create("Brick")->AddComponent<Brick>();
            // The three bricks get different borders: top and left, none of these three, and left
            // and right. A visual that keeps another brick's flags fails the comparison.
            brick->topBorders = i == 0;
            brick->leftBorders = i != 1;
            brick->rightBorders = i == 2;
            bricks.push_back(brick);
        }
        Tick();
    }

    void Select(int theme) {
        ThemeManager::SelectTheme(manager->packs[static_cast<size_t>(theme)]);
        Tick();
    }

    std::vector<engine::Handle<engine::GameObject>> WornObjects() const {
        std::vector<engine::Handle<engine::GameObject>> worn;
        for (Brick* brick : bricks) worn.emplace_back(brick->shapePack->gameObject());
        return worn;
    }

    // Against a visual of the theme built afresh and given the brick's flags.
    void ExpectAsBuilt(const Brick& brick, int theme) {
        ShapePack* visual = brick.shapePack.get();
        ASSERT_NE(visual, nullptr);
        engine::GameObject* built = engine::Instantiate(manager->packs[static_cast<size_t>(theme)]->prefab);
        auto* fresh = built->GetComponent<ShapePack>();
        fresh->SetBorders(brick.topBorders, brick.bottomBorders, brick.leftBorders, brick.rightBorders);
        fresh->SetColor(-1);
        // A rounded theme draws the neutral colour at random: it is one of the theme's.
        const auto* freshRounded = dynamic_cast<const ShapePackRounded*>(fresh);
        // For a rounded pack the visual's own material is the reference, since two random draws
        // may differ; the check below then ties it to the theme's materials. For the other kind
        // the fresh visual's material is the reference. Either way the body and every border piece
        // must share it.
        const render::MaterialPtr expected =
            (freshRounded ? visual : fresh)->shapeDefault->sharedMaterial();
        if (freshRounded) {
            EXPECT_NE(std::find(freshRounded->materials.begin(), freshRounded->materials.end(), expected),
                      freshRounded->materials.end());
        }
        // Compares the exact run-time types, so a rounded pack left on a visual of a default theme
        // is caught.
        EXPECT_EQ(typeid(*visual), typeid(*fresh));
        EXPECT_EQ(visual->gameObject()->GetComponents<ShapePack>().size(), 1u) << "the old pack is gone";
        EXPECT_EQ(visual->themeName, fresh->themeName);
        EXPECT_TRUE(visual->cap == fresh->cap);
        EXPECT_EQ(visual->storeData, fresh->storeData);
        EXPECT_EQ(visual->shape.get(), visual->shapeDefault.get());
        if (auto* plain = dynamic_cast<ShapePackDefault*>(visual)) {
            auto* freshPlain = static_cast<ShapePackDefault*>(fresh);
            EXPECT_EQ(plain->colors, freshPlain->colors);
            EXPECT_EQ(plain->colorDefault, freshPlain->colorDefault);
            EXPECT_EQ(plain->color, freshPlain->color);
            EXPECT_EQ(plain->colorIndex, freshPlain->colorIndex);
            EXPECT_EQ(plain->blinkMaterial, nullptr) << "no blink of the old theme";
        }
        if (auto* rounded = dynamic_cast<ShapePackRounded*>(visual)) {
            EXPECT_EQ(rounded->materials, static_cast<ShapePackRounded*>(fresh)->materials);
        }
        const Shape& shape = *visual->shapeDefault;
        const Shape& freshShape = *fresh->shapeDefault;
        EXPECT_EQ(shape.objectRenderer->mesh(), freshShape.objectRenderer->mesh()) << "the theme's bevel";
        EXPECT_EQ(shape.sharedMaterial(), expected);
        // The pieces are pointers to members, so one loop reads the same border from both shapes.
        for (auto piece : Shape::BorderPieces()) {
            const render::MeshRenderer& mine = *(shape.*piece);
            const render::MeshRenderer& theirs = *(freshShape.*piece);
            EXPECT_EQ(mine.mesh(), theirs.mesh());
            EXPECT_EQ(mine.sharedMaterial(), expected);
            EXPECT_EQ(mine.enabled(), theirs.enabled());
        }
        // It was instantiated directly and not taken from the pool, so it is destroyed instead of
        // released.
        engine::Destroy(built);
    }

    ThemeManager* manager = nullptr;
    std::vector<Brick*> bricks;
};

TEST_F(RedressedVisualTest, ARedressedVisualIsTheThemesAsIfBuiltAfresh) {
    // Gives one visual of First a blink, whose material must be gone once that visual is dressed
    // for Third.
    bricks[0]->Blink();
    const auto firstObjects = WornObjects();
    Select(1);
    // A pack of the same kind dressed again.
    Select(2);
    // The lists are compared in order, so each brick must get back the very object it wore under
    // First.
    EXPECT_EQ(WornObjects(), firstObjects) << "the first theme's visuals, about to go, were re-dressed";
    for (Brick* brick : bricks) ExpectAsBuilt(*brick, 2);
    EXPECT_EQ(bricks[0]->shapePack->shapeDefault->objectRenderer->mesh(), BrickMeshes::ForBevel(0.02f).body);
    // Second was left two switches ago, so its visuals serve Fourth here: rounded to rounded, with
    // another bevel and two colours instead of three.
    Select(3);
    for (Brick* brick : bricks) ExpectAsBuilt(*brick, 3);
    // A switch back to the theme just left. It makes Fourth the one left last, so the selection of
    // First that follows finds Fourth's rounded visuals due to go.
    Select(2);
    // The rounded theme's visuals become those of a theme of the other kind.
    Select(0);
    for (Brick* brick : bricks) ExpectAsBuilt(*brick, 0);
    // One more frame gives any work put off by the re-dress a chance to run; the visuals must
    // still be shown after it.
    Tick();
    for (Brick* brick : bricks) {
        EXPECT_TRUE(brick->shapePack->active());
        EXPECT_TRUE(brick->shapePack->shapeDefault->objectRenderer->isActiveAndEnabled());
    }
}

}  // namespace
