#include "ModesWorld.h"
#include "modes/TowerSegments.h"

namespace {

// The upkeep after a scored brick counts the figures that keep bricks and removes the
// rest; it decides whether the tower gets another segment.
class TowerUpkeepTest : public ModesWorld {
protected:
    void SetUp() override {
        ModesWorld::SetUp();
        BuildScene(6);
        Tick();
    }

    std::vector<Figure*> Tower() const { return SceneFigures(); }
};

// The changes pile up, each step counted after the ones before it.
TEST_F(TowerUpkeepTest, CountsEveryFigureOfTheSceneThatKeepsBricksAndNoneOnItsWayOut) {
    const std::vector<Figure*> tower = Tower();
    ASSERT_EQ(tower.size(), 6u);
    const struct {
        const char* change;
        std::function<void()> apply;
        size_t counted;
    } steps[] = {
        {"nothing", [] {}, 6},
        {"a figure switched off", [&] { tower[1]->gameObject()->SetActive(false); }, 6},
        {"a figure disposed", [&] { tower[2]->Dispose(); }, 5},
        {"a figure destroyed, not yet gone", [&] { engine::Destroy(tower[3]->gameObject()); }, 5},
        {"a figure not started yet",
         [&] { MakeFigure(stack()->transform(), {0, 3, 0}, {{0.1f, 0, 0.1f}}, 1); }, 6},
    };
    for (const auto& step : steps) {
        step.apply();
        EXPECT_EQ(DestroyEmptyFigures(nullptr), step.counted) << step.change;
    }
}

TEST_F(TowerUpkeepTest, AFigureWhoseOnlyBrickIsScoredGoesAndIsNotCounted) {
    Figure* figure = Tower()[0];
    engine::Handle<Figure> watched = figure;
    EXPECT_EQ(DestroyEmptyFigures(figure->GetComponentInChildren<Brick>()), 5u);
    Tick();
    EXPECT_FALSE(watched);
}

// Two figures left empty at once go in the order the scene holds them, not in the
// order they were made: their teardown runs in that order.
TEST_F(TowerUpkeepTest, SeveralEmptyFiguresGoInSceneOrder) {
    engine::Transform* segment = stack()->transform();
    Figure* madeFirst = MakeFigure(segment, {0, 3, 0}, {{0.1f, 0, 0.1f}}, 1);
    Figure* madeSecond = MakeFigure(segment, {0, 4, 0}, {}, 2);
    madeSecond->transform()->SetAsFirstSibling();
    std::vector<Figure*> gone;
    for (Figure* figure : {madeFirst, madeSecond}) {
        figure->onDestroy.Add(figure, [&gone](Figure* f) { gone.push_back(f); });
    }

    EXPECT_EQ(DestroyEmptyFigures(madeFirst->GetComponentInChildren<Brick>()), 6u);
    Tick();

    EXPECT_EQ(gone, (std::vector<Figure*>{madeSecond, madeFirst}));
}

}  // namespace
