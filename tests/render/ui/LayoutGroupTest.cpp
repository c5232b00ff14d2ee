/*
 * Lays out groups of equal children and compares their screen rects with positions worked out by
 * hand. MakeGroup builds a group under the fixture's root; a test then sets the layout's fields,
 * runs a layout through ApplyLayout or Tick and reads the rects back. Screen y grows upwards, so
 * the first child of a vertical group has the highest y.
 */
#include <gtest/gtest.h>

#include <vector>

#include "render/ui/LayoutGroup.h"
#include "UIFixture.h"

namespace uikit {
namespace {

class LayoutGroupTest : public UIFixture {
protected:
    // A 400 x 600 group with its lower-left corner at the screen origin.
    RectTransform* group = nullptr;
    std::vector<RectTransform*> children;

    // Appends to children without clearing it, so an index there matches the place in the group
    // only while a test calls this once.
    template <class Layout>
    Layout* MakeGroup(int count, engine::Vector2 childSize) {
        group = CreateUIObject("group", root);
        group->Place({0, 0}, {400, 600});
        auto* layout = group->gameObject()->AddComponent<Layout>();
        for (int i = 0; i < count; ++i) {
            RectTransform* child = CreateUIObject("child" + std::to_string(i), group);
            child->sizeDelta = childSize;
            children.push_back(child);
        }
        return layout;
    }
};

TEST_F(LayoutGroupTest, VerticalPlacesChildrenDownWithPaddingAndSpacing) {
    struct Case {
        const char* name;
        ChildAlignment alignment;
        bool controlWidth;
        // Expected lower-left corner and width of the first child, and the second's y.
        float x, y, width, secondY;
    } cases[] = {
        {"upper left", ChildAlignment::UpperLeft, false, 10, 600 - 30 - 50, 100, 600 - 30 - 105},
        {"upper right", ChildAlignment::UpperRight, false, 400 - 20 - 100, 520, 100, 465},
        // Inner height 600 - 70 = 530, content 50 * 3 + 5 * 2 = 160: 185 above it.
        {"middle centre", ChildAlignment::MiddleCenter, false, 10 + (370 - 100) / 2.0f, 600 - 30 - 185 - 50, 100,
         600 - 30 - 185 - 105},
        {"lower left", ChildAlignment::LowerLeft, false, 10, 40 + 110, 100, 40 + 55},
        {"controls width", ChildAlignment::UpperLeft, true, 10, 520, 370, 465},
    };
    // Padding reads left, right, top, bottom. With 30 on top the first child spans 520 to 570, and
    // the second starts 50 + 5 lower, at 465.
    auto* layout = MakeGroup<VerticalLayout>(3, {100, 50});
    layout->padding = {10, 20, 30, 40};
    layout->spacing = 5;
    for (const auto& c : cases) {
        layout->childAlignment = c.alignment;
        layout->controlChildWidth = c.controlWidth;
        // Each case starts from 100 x 50 again, whatever sizes the layout before it wrote.
        for (auto* child : children) child->sizeDelta = {100, 50};
        ui->ApplyLayout();
        render::Rect first = children[0]->screenRect(), second = children[1]->screenRect();
        EXPECT_NEAR(first.x, c.x, 0.01f) << c.name;
        EXPECT_NEAR(first.y, c.y, 0.01f) << c.name;
        EXPECT_NEAR(first.width, c.width, 0.01f) << c.name;
        EXPECT_NEAR(first.height, 50, 0.01f) << c.name;
        EXPECT_NEAR(second.y, c.secondY, 0.01f) << c.name;
    }
}

TEST_F(LayoutGroupTest, HorizontalSharesTheRowWhenItControlsWidth) {
    auto* layout = MakeGroup<HorizontalLayout>(3, {50, 80});
    layout->padding = {10, 10, 0, 0};
    layout->spacing = 20;
    // With both sizes controlled, the children's own 50 x 80 no longer counts. They start at 10,
    // 143.33 and 276.67, and the last ends at 390, where the right padding begins.
    layout->controlChildWidth = true;
    layout->controlChildHeight = true;
    Tick();
    // (400 - 20 - 40) / 3 each.
    float w = 340.0f / 3;
    for (int i = 0; i < 3; ++i) {
        render::Rect r = children[i]->screenRect();
        EXPECT_NEAR(r.x, 10 + i * (w + 20), 0.01f) << i;
        EXPECT_NEAR(r.width, w, 0.01f) << i;
        EXPECT_NEAR(r.height, 600, 0.01f) << i;
    }
}

TEST_F(LayoutGroupTest, InactiveChildrenTakeNoRoomAndFitContentSizesTheGroup) {
    auto* layout = MakeGroup<VerticalLayout>(3, {100, 50});
    layout->spacing = 10;
    layout->padding = {0, 0, 5, 5};
    layout->fitContent = true;
    // Had the middle child still counted, the group would be 180 high instead of 120.
    children[1]->gameObject()->SetActive(false);
    Tick();
    EXPECT_NEAR(group->screenRect().height, 5 + 50 + 10 + 50 + 5, 0.01f);
    EXPECT_NEAR(children[0]->screenRect().yMax(), group->screenRect().yMax() - 5, 0.01f);
    EXPECT_NEAR(children[2]->screenRect().y, group->screenRect().y + 5, 0.01f);
}

}  // namespace
}  // namespace uikit
