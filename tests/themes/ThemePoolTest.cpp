#include <gtest/gtest.h>

#include <vector>

#include "engine/Handle.h"
#include "gameplay/Shape.h"
#include "themes/ThemeWorld.h"

namespace {

// A theme switch leaves the visuals of the theme left idle in the pool. They stay for
// a switch back; those of a theme left before that go. Never one in use, and never a
// spare of the theme shown.
class ThemePoolTest : public ThemeWorld {
protected:
    void SetUp() override {
        ThemeWorld::SetUp();
        manager = MakeManager({Entry("First"), Entry("Second"), Entry("Third")});
        for (int i = 0; i < 3; ++i) bricks.push_back(engine::GameObject::Create("Brick")->AddComponent<Brick>());
        Tick();
    }

    void Select(int theme) {
        ThemeManager::SelectTheme(manager->packs[static_cast<size_t>(theme)]);
        Tick();
    }

    // Visuals of a theme taken from the pool and given back at once: its spares.
    std::vector<engine::Handle<ShapePack>> Spares(int theme, int count) {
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

    Select(2);
    EXPECT_EQ(Alive(firstWorn), 0u) << "left two switches ago";
    EXPECT_EQ(Alive(secondWorn), 3u) << "just left";
    for (Brick* brick : bricks) EXPECT_EQ(brick->shapePack->cap, manager->packs[2]->cap);
}

TEST_F(ThemePoolTest, SparesOfTheShownThemeAndVisualsInUseStay) {
    engine::Handle<ShapePack> inUse(PoolManager::GetInstance<ShapePack>(manager->packs[0]->prefab));
    const auto firstWorn = Worn();
    Select(1);
    const auto thirdSpares = Spares(2, 5);

    Select(2);

    EXPECT_EQ(Alive(firstWorn), 0u);
    EXPECT_EQ(Alive(thirdSpares), 5u) << "three now worn, two still spare";
    ASSERT_TRUE(inUse) << "a visual in use is never taken away";
    EXPECT_TRUE(inUse->active());
}

TEST_F(ThemePoolTest, AThemeLeftTwoSwitchesAgoIsBuiltAgainOnItsReturn) {
    Select(1);
    Select(2);
    Select(0);

    const auto worn = Worn();
    EXPECT_EQ(Alive(worn), 3u);
    for (const auto& visual : worn) {
        EXPECT_EQ(visual->cap, manager->packs[0]->cap);
        EXPECT_TRUE(visual->gameObject()->activeInHierarchy());
        EXPECT_TRUE(visual->shapeDefault->objectRenderer->isActiveAndEnabled());
    }
}

}  // namespace
