#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "render/ui/LayoutGroup.h"
#include "render/ui/SafeArea.h"
#include "UIFixture.h"

namespace uikit {
namespace {

using engine::GameObject;

// The UI system lays out only the objects that carry a layout component, so each of
// these changes the set of such objects, or their place in the tree, between frames
// and checks that the next frame's layout followed.
class LayoutPassTest : public UIFixture {
protected:
    // A 400 x 600 list whose lower-left corner is the screen origin, with 100 x 50 rows.
    RectTransform* list = nullptr;
    std::vector<RectTransform*> rows;

    RectTransform* MakeList(RectTransform* parent, int count) {
        list = CreateUIObject("list", parent);
        list->Place({0, 0}, {400, 600});
        for (int i = 0; i < count; ++i) {
            RectTransform* row = CreateUIObject("row" + std::to_string(i), list);
            row->sizeDelta = {100, 50};
            rows.push_back(row);
        }
        return list;
    }

    // The top edges of the rows on screen.
    std::vector<float> Tops() const {
        std::vector<float> tops;
        for (const RectTransform* row : rows) tops.push_back(row->screenRect().yMax());
        return tops;
    }

    static std::vector<float> Stacked(std::vector<float> heights, float top = 600) {
        std::vector<float> tops;
        for (float h : heights) {
            tops.push_back(top);
            top -= h;
        }
        return tops;
    }
};

TEST_F(LayoutPassTest, ALayoutAddedOrMovedIntoATreeIsAppliedFromTheNextFrame) {
    GameObject* outside = GameObject::Create("no canvas here");
    outside->AddComponent<RectTransform>()->Place({0, 0}, {1080, 1920});
    MakeList(outside->GetComponent<RectTransform>(), 3);
    Tick();
    std::vector<float> unplaced = Tops();

    list->gameObject()->AddComponent<VerticalLayout>();
    Tick();
    EXPECT_EQ(Tops(), unplaced) << "a tree without a canvas is not laid out";

    list->transform()->SetParent(root->transform(), false);
    Tick();
    EXPECT_EQ(Tops(), Stacked({50, 50, 50}));

    list->transform()->SetParent(outside->transform(), false);
    rows[0]->sizeDelta.y = 80;
    Tick();
    EXPECT_EQ(rows[1]->screenRect().yMax(), 550) << "moved out again, the list is left as it was";
}

TEST_F(LayoutPassTest, AnInactiveObjectOnTheWayPausesTheLayoutUntilItIsActiveAgain) {
    RectTransform* holder = CreateUIObject("holder", root);
    holder->Stretch();
    MakeList(holder, 3)->gameObject()->AddComponent<VerticalLayout>();
    struct Case {
        const char* name;
        GameObject* object;
    } cases[] = {{"the list itself", list->gameObject()}, {"its parent", holder->gameObject()}};
    Tick();
    for (const auto& c : cases) {
        rows[1]->sizeDelta.y = 50;
        Tick();
        c.object->SetActive(false);
        rows[1]->sizeDelta.y = 70;
        Tick();
        EXPECT_EQ(rows[2]->screenRect().yMax(), 500) << c.name;
        c.object->SetActive(true);
        Tick();
        EXPECT_EQ(Tops(), Stacked({50, 70, 50})) << c.name;
    }
}

TEST_F(LayoutPassTest, ADisabledCanvasOrLayoutPausesTheLayoutUntilEnabledAgain) {
    auto* layout = MakeList(root, 3)->gameObject()->AddComponent<VerticalLayout>();
    Tick();
    std::vector<engine::Component*> switches{canvas, layout};
    for (engine::Component* switched : switches) {
        float secondTop = Tops()[1];
        switched->SetEnabled(false);
        rows[0]->sizeDelta.y += 10;
        Tick();
        EXPECT_EQ(Tops()[1], secondTop) << switched->name();
        switched->SetEnabled(true);
        Tick();
        EXPECT_EQ(Tops()[1], 600 - rows[0]->sizeDelta.y) << switched->name();
    }
}

TEST_F(LayoutPassTest, ReorderedRowsAreRestacked) {
    MakeList(root, 3)->gameObject()->AddComponent<VerticalLayout>();
    rows[2]->sizeDelta.y = 30;
    Tick();
    rows[2]->transform()->SetAsFirstSibling();
    Tick();
    EXPECT_EQ(Tops(), (std::vector<float>{570, 520, 600}));
}

// The outer list re-places the grown inner one only after the inner one has placed
// its rows, so the safe area in there must be fitted once more within the same layout.
TEST_F(LayoutPassTest, AGrowingNestedListMovesWhatFollowsAndWhatItHoldsInOneLayout) {
    MakeList(root, 1)->gameObject()->AddComponent<VerticalLayout>();
    RectTransform* outerRow = rows[0];
    RectTransform* inner = CreateUIObject("inner", list);
    inner->transform()->SetAsFirstSibling();
    inner->gameObject()->AddComponent<VerticalLayout>()->fitContent = true;
    RectTransform* innerRow = CreateUIObject("inner row", inner);
    innerRow->sizeDelta = {100, 40};
    RectTransform* safe = CreateUIObject("safe", innerRow);
    safe->gameObject()->AddComponent<SafeArea>();
    Tick();
    EXPECT_EQ(outerRow->screenRect().yMax(), 560);

    innerRow->sizeDelta.y = 90;
    ui->ApplyLayout();
    EXPECT_EQ(inner->screenRect().height, 90);
    EXPECT_EQ(outerRow->screenRect().yMax(), 510);
    render::Rect fitted = safe->screenRect();
    EXPECT_NEAR(fitted.y, 0, 0.01f);
    EXPECT_NEAR(fitted.yMax(), 1920, 0.01f);
}

TEST_F(LayoutPassTest, OfTwoLayoutsOnOneObjectTheFirstDecidesUntilItIsDestroyed) {
    MakeList(root, 2);
    auto* vertical = list->gameObject()->AddComponent<VerticalLayout>();
    list->gameObject()->AddComponent<HorizontalLayout>();
    Tick();
    EXPECT_EQ(Tops(), Stacked({50, 50}));
    EXPECT_EQ(rows[1]->screenRect().x, 0);

    engine::Destroy(vertical);
    Tick();
    // Released at the end of the frame, the first one leaves the second in charge.
    Tick();
    EXPECT_EQ(Tops(), (std::vector<float>{600, 600}));
    EXPECT_EQ(rows[1]->screenRect().x, 100);
}

}  // namespace
}  // namespace uikit
