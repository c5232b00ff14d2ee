/*
 * Builds figure and segment templates from the JSON files in the asset folder, instantiates them
 * in a test world and compares the resulting objects with the definitions they came from. The
 * figure library comes first, because segment definitions refer to figures by name and a segment
 * library is built from a figure library. One test also lets the world run for a second, so that
 * physics shows whether the placed figures stay put.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "app/assets/AssetFolder.h"
#include "app/assets/FigureLibrary.h"
#include "app/assets/SegmentLibrary.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "gameplay/Brick.h"
#include "gameplay/Figure.h"
#include "gameplay/PoolManager.h"
#include "gameplay/Stack.h"
#include "physics/BoxCollider.h"
#include "support/TestWorld.h"

namespace {

class SceneTemplates : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // The list is static, so bricks left in it by one test would still be there for the next.
        Brick::bricksList.clear();
    }
    void TearDown() override {
        TestWorld::TearDown();
        Brick::bricksList.clear();
        PoolManager::Reset();
    }

    // gtest makes a new fixture object for each test, so every test loads its own library, before
    // SetUp() runs.
    app::FigureLibrary figures = app::FigureLibrary::Load(app::AssetFolder() / "figures.json");
};

// Looks at direct children only, in child order; a Figure sitting deeper in the hierarchy is not
// found.
std::vector<Figure*> ChildFigures(engine::GameObject* segment) {
    std::vector<Figure*> found;
    for (int i = 0; i < segment->transform()->childCount(); ++i) {
        if (auto* figure = segment->transform()->GetChild(i)->gameObject()->GetComponent<Figure>()) {
            found.push_back(figure);
        }
    }
    return found;
}

TEST_F(SceneTemplates, FigureTemplatesPutTheirBricksWhereTheFileSays) {
    ASSERT_EQ(figures.figures().size(), figures.definitions().figures.size());
    ASSERT_EQ(figures.tutorial().size(), 2u);
    for (const auto& definition : figures.definitions().figures) {
        auto figureTemplate = figures.Find(definition.name);
        ASSERT_TRUE(figureTemplate.has_value()) << definition.name;
        engine::GameObject* object = engine::Instantiate(*figureTemplate);
        ASSERT_NE(object->GetComponent<Figure>(), nullptr) << definition.name;
        auto bricks = object->GetComponentsInChildren<Brick>();
        ASSERT_EQ(bricks.size(), definition.bricks.size()) << definition.name;
        for (size_t i = 0; i < bricks.size(); ++i) {
            // Brick i is held against entry i of the definition, so the order of the children
            // counts as well as their positions.
            const engine::Vector3 at = bricks[i]->transform()->localPosition();
            EXPECT_NEAR((at - definition.bricks[i]).magnitude(), 0.0f, 1e-5f) << definition.name << " brick " << i;
            auto* collider = bricks[i]->gameObject()->GetComponent<physics::BoxCollider>();
            ASSERT_NE(collider, nullptr);
            EXPECT_FLOAT_EQ(collider->size().y, Brick::BRICK_SIZE);
        }
    }
    EXPECT_FALSE(figures.Find("Missing").has_value());
}

TEST_F(SceneTemplates, SegmentsStandStillOnTheirFloor) {
    app::SegmentLibrary segments = app::SegmentLibrary::Load(figures, app::AssetFolder() / "segments.json");
    ASSERT_EQ(segments.segments().size(), segments.definitions().size());
    std::vector<std::pair<Figure*, engine::Vector3>> placed;
    for (size_t i = 0; i < segments.segments().size(); ++i) {
        const auto& definition = segments.definitions()[i];
        engine::GameObject* segment = engine::Instantiate(segments.segments()[i]);
        // Side by side, so their floors and figures do not meet.
        segment->transform()->SetPosition(engine::Vector3{static_cast<float>(i) * 3.0f, 0, 0});
        auto* stack = segment->GetComponent<Stack>();
        ASSERT_NE(stack, nullptr);
        EXPECT_EQ(stack->height, definition.height);
        ASSERT_TRUE(stack->floor);
        EXPECT_TRUE(stack->floor->CompareTag(Stack::FLOOR_TAG));
        // The floor lies 0.2 below the segment's origin per unit of height: height 3 puts it at y
        // = -0.6.
        EXPECT_NEAR(stack->floor->transform()->localPosition().y, -0.2f * definition.height, 1e-5f);
        auto children = ChildFigures(segment);
        ASSERT_EQ(children.size(), definition.figures.size()) << definition.name;
        // World positions are noted after the segment has been moved aside and before time runs,
        // so later differences come from the simulation alone.
        for (Figure* figure : children) placed.push_back({figure, figure->transform()->position()});
    }
    RunSeconds(1.0);
    for (const auto& [figure, start] : placed) {
        EXPECT_NEAR((figure->transform()->position() - start).magnitude(), 0.0f, 1e-4f)
            << figure->gameObject()->name() << " moved: the segment is not resting";
        EXPECT_FALSE(figure->isFalling());
    }
}

TEST_F(SceneTemplates, AnySegmentDrawsAmongAllSegments) {
    app::SegmentLibrary segments = app::SegmentLibrary::Load(figures, app::AssetFolder() / "segments.json");
    ASSERT_GE(segments.segments().size(), 2u);
    engine::Template any = segments.AnySegment(7);
    // A segment is told apart by its height and figure count only. Two different segments may
    // share a pair, so the set can count too few kinds but never too many.
    std::set<std::pair<int, size_t>> kinds;
    for (int i = 0; i < 24; ++i) {
        engine::GameObject* segment = engine::Instantiate(any);
        kinds.insert({segment->GetComponent<Stack>()->height, ChildFigures(segment).size()});
        // Destroyed at once, so that the 24 instances do not pile up in the same place.
        engine::DestroyImmediate(segment);
    }
    EXPECT_GE(kinds.size(), 2u);
}

TEST_F(SceneTemplates, AFigureTheSegmentNamesWithoutATemplateIsLeftOut) {
    // "Single" is a known figure and "Nope" is not. Only the unknown entry drops out: the segment
    // is still built, with one figure instead of two.
    app::SegmentDefinition definition{"Odd", 1, {{"Single", {0, 0, 0}, 0, 0, 0}, {"Nope", {0, 0, 0}, 90, 0, 1}}};
    app::SegmentLibrary segments(figures, {definition});
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "unknown figure Nope"));
    engine::GameObject* segment = engine::Instantiate(segments.segments().at(0));
    EXPECT_EQ(ChildFigures(segment).size(), 1u);
}

}  // namespace
