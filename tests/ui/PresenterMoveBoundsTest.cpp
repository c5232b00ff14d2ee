/*
 * Checks where PresenterMoveBounds puts a panel to hide it beyond an edge of its parent, and that
 * showing brings it back to its rest. The fixture makes a 900 by 1600 parent with one child panel,
 * and EdgesOf turns either into screen edges, so tests can ask whether two edges touch. The first
 * test calls OffScreenPoint directly for several anchor layouts. The others drive Show and Hide
 * through timed frames, where the rest position captured on the first run matters.
 */
#include <gmock/gmock.h>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "render/ui/RectTransform.h"
#include "ui/presenters/PresenterMoveBounds.h"
#include "ui/PresenterWorld.h"

using namespace Zentro::UIKit;
using engine::Vector2;

namespace {

class PresenterMoveBoundsTest : public PresenterWorld {
protected:
    void SetUp() override {
        PresenterWorld::SetUp();
        auto* root = engine::GameObject::Create("Parent");
        parent = root->AddComponent<uikit::RectTransform>();
        parent->Place({0.5f, 0.5f}, {900, 1600});
        auto* object = engine::GameObject::Create("Panel", root->transform());
        panel = object->AddComponent<uikit::RectTransform>();
    }

    uikit::RectTransform* parent = nullptr;
    uikit::RectTransform* panel = nullptr;
};

// Where the panel's edges sit against the parent's, in screen units.
struct Edges {
    float left, right, bottom, top;
};

Edges EdgesOf(const uikit::RectTransform* rect) {
    const render::Rect r = rect->screenRect();
    return {r.x, r.xMax(), r.y, r.yMax()};
}

TEST_F(PresenterMoveBoundsTest, OffScreenPointPutsTheRectangleJustOutsideEachEdge) {
    // Here size is the sizeDelta and rest the anchored position while shown. Along a stretched
    // axis sizeDelta is added to the span between the anchors, so the third layout's height of
    // -100 means 1600 - 100 = 1500.
    struct Layout {
        Vector2 anchorMin, anchorMax, pivot, size, rest;
    };
    // Anchors may stretch along the axis the panel does not move on.
    const Layout layouts[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 200}, {40, -60}},
        {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0, 400}, {0, 25}},
        {{1.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.2f}, {250, -100}, {-30, 0}},
        {{0.2f, 0.8f}, {0.2f, 0.8f}, {0.0f, 1.0f}, {120, 80}, {10, 10}},
    };
    const Edges outer = EdgesOf(parent);
    for (size_t i = 0; i < std::size(layouts); ++i) {
        const Layout& l = layouts[i];
        panel->anchorMin = l.anchorMin;
        panel->anchorMax = l.anchorMax;
        panel->pivot = l.pivot;
        panel->sizeDelta = l.size;
        // OffScreenPoint needs the resolved size, which differs from sizeDelta when anchors
        // stretch: the second layout's {0, 400} becomes 900 by 400.
        const render::Rect own = panel->rect();
        // Must match the size given to the parent in SetUp.
        const Vector2 parentSize{900, 1600};
        const Vector2 size{own.width, own.height};
        // Moves the panel as well as returning its edges, so the anchoredPosition checks below see
        // the result of the latest call.
        auto place = [&](int edge) {
            panel->anchoredPosition =
                PresenterMoveBounds::OffScreenPoint(edge, parentSize, l.anchorMax, size, l.pivot, l.rest);
            return EdgesOf(panel);
        };
        // A stretched axis is left out of the movement checks, as the function is given only the
        // one anchor.
        const bool stretchedX = l.anchorMin.x != l.anchorMax.x;
        const bool stretchedY = l.anchorMin.y != l.anchorMax.y;
        if (!stretchedY) {
            // In the first layout the anchor lies at y 800 and the panel is 200 high with a
            // centred pivot. Its bottom meets the top at 1600 when the pivot is at 1700, so the
            // anchored y is 900 while x stays at its rest of 40.
            EXPECT_NEAR(place(PresenterMoveBounds::EDGE_TOP).bottom, outer.top, 1e-3f) << "layout " << i;
            EXPECT_FLOAT_EQ(panel->anchoredPosition.x, l.rest.x);
            EXPECT_NEAR(place(PresenterMoveBounds::EDGE_BOTTOM).top, outer.bottom, 1e-3f) << "layout " << i;
        }
        if (!stretchedX) {
            EXPECT_NEAR(place(PresenterMoveBounds::EDGE_RIGHT).left, outer.right, 1e-3f) << "layout " << i;
            EXPECT_FLOAT_EQ(panel->anchoredPosition.y, l.rest.y);
            EXPECT_NEAR(place(PresenterMoveBounds::EDGE_LEFT).right, outer.left, 1e-3f) << "layout " << i;
        }
        // An edge number that matches no side gives the origin, not the rest position.
        place(7);
        EXPECT_EQ(panel->anchoredPosition, Vector2(0, 0));
    }
}

TEST_F(PresenterMoveBoundsTest, BottomAnchoredFullWidthPanelHidesUntilItsTopMeetsTheParentsBottom) {
    panel->SetAnchors({0, 0}, {1, 0});
    panel->pivot = {0.5f, 0.0f};
    panel->sizeDelta = {0, 500};
    panel->anchoredPosition = {0, 30};
    auto* presenter = panel->gameObject()->AddComponent<PresenterMoveBounds>();
    presenter->hideDirection = PresenterMoveBounds::EDGE_BOTTOM;

    int hidden = 0;
    presenter->Hide([&] { ++hidden; });
    RunSeconds(0.25);
    EXPECT_EQ(hidden, 1);
    // With the anchor and pivot at the bottom and a height of 500, the hidden panel sits at an
    // anchored y of -500.
    EXPECT_NEAR(EdgesOf(panel).top, EdgesOf(parent).bottom, 1e-3f);

    // Shown from the top: it starts just above the parent and comes back to its rest.
    presenter->showDirection = PresenterMoveBounds::EDGE_TOP;
    presenter->Show(nullptr);
    // Checked before any frame runs: Show moves the panel to its starting point at once, here an
    // anchored y of 1600.
    EXPECT_NEAR(EdgesOf(panel).bottom, EdgesOf(parent).top, 1e-3f);
    RunSeconds(0.55);
    // The rest of 30 was captured before the panel was hidden, so neither the hidden position nor
    // the change of direction alters it.
    EXPECT_NEAR(panel->anchoredPosition.y, 30.0f, 1e-3f);
}

TEST_F(PresenterMoveBoundsTest, DeltaShiftsTheOffScreenPointAndUnknownEdgeMeansOrigin) {
    panel->sizeDelta = {200, 200};
    panel->anchoredPosition = {100, 100};
    auto* presenter = panel->gameObject()->AddComponent<PresenterMoveBounds>();
    presenter->m_Delta = {5, -5};
    // Direction 9 names no edge, so the target is the origin plus m_Delta, (5, -5), and the rest
    // of (100, 100) plays no part.
    presenter->hideDirection = 9;
    presenter->Hide(nullptr);
    RunSeconds(0.25);
    EXPECT_NEAR(panel->anchoredPosition.x, 5.0f, 1e-3f);
    EXPECT_NEAR(panel->anchoredPosition.y, -5.0f, 1e-3f);
}

TEST_F(PresenterMoveBoundsTest, UpdateXPosMovesTheCapturedRestOnly) {
    panel->sizeDelta = {200, 200};
    panel->anchoredPosition = {100, 100};
    auto* presenter = panel->gameObject()->AddComponent<PresenterMoveBounds>();

    presenter->UpdateXPos(-400);  // nothing captured yet
    EXPECT_FALSE(presenter->m_PositionLocal.has_value());

    // The first Show captures (100, 100) as the rest, which gives the next UpdateXPos something to
    // change.
    presenter->Show(nullptr);
    RunSeconds(0.55);
    EXPECT_NEAR(panel->anchoredPosition.x, 100.0f, 1e-3f);
    // Replaces only x in the captured rest. The following hide and show bring the panel to (-400,
    // 100), with y as it was.
    presenter->UpdateXPos(-400);
    presenter->Hide(nullptr);
    RunSeconds(0.25);
    presenter->Show(nullptr);
    RunSeconds(0.55);
    EXPECT_NEAR(panel->anchoredPosition.x, -400.0f, 1e-3f);
    EXPECT_NEAR(panel->anchoredPosition.y, 100.0f, 1e-3f);
}

}  // namespace
