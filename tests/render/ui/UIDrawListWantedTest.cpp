#include <gtest/gtest.h>

#include "engine/Component.h"
#include "engine/Input.h"
#include "render/ui/Button.h"
#include "render/ui/Label.h"
#include "render/ui/LayoutGroup.h"
#include "UIFixture.h"

namespace uikit {
namespace {

// Grows the group's spacing during Update, after the early layout pass: only the
// pass that follows LateUpdate can place the children for this frame.
class SpacingGrower final : public engine::Component {
public:
    VerticalLayout* layout = nullptr;

protected:
    void Update() override {
        if (layout) layout->spacing += 10;
    }
};

class UIDrawListWantedTest : public UIFixture {
protected:
    // A vertical group of two labelled children and a button below them.
    void BuildScene() {
        RectTransform* group = CreateUIObject("group", root);
        group->Place({0, 0}, {400, 600});
        layout = group->gameObject()->AddComponent<VerticalLayout>();
        for (int i = 0; i < 2; ++i) {
            RectTransform* child = CreateUIObject("child" + std::to_string(i), group);
            child->sizeDelta = {100, 50};
            Add<Label>(child)->text = "row";
            children.push_back(child);
        }
        group->gameObject()->AddComponent<SpacingGrower>()->layout = layout;
        RectTransform* rect = Box("button", root, 500, 100, 200, 100);
        Add<Button>(rect)->onClick.Add(this, [this] { ++clicks; });
    }

    VerticalLayout* layout = nullptr;
    std::vector<RectTransform*> children;
    int clicks = 0;
};

TEST_F(UIDrawListWantedTest, WithoutADrawListTheFrameStillLaysOutAndHitTestsAsWithOne) {
    BuildScene();
    Tick();  // the grower has started and grows every frame from here on
    ui->SetDrawListWanted(false);
    Tick();
    EXPECT_TRUE(ui->drawList().quads().empty());
    render::Rect secondUndrawn = children[1]->screenRect();

    ui->SetDrawListWanted(true);
    Tick();
    EXPECT_FALSE(ui->drawList().quads().empty());
    // Each frame adds 10 of spacing during Update; the late pass must have used it.
    EXPECT_NEAR(secondUndrawn.y - children[1]->screenRect().y, 10, 0.01f) << "the late layout pass ran undrawn";
    EXPECT_NEAR(children[0]->screenRect().y - children[1]->screenRect().y, 50 + layout->spacing, 0.01f);

    ui->SetDrawListWanted(false);
    PointerDown({600, 150});
    Tick();
    PointerUp({600, 150});
    Tick();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIDrawListWantedTest, SwitchingOffDropsTheListAndAnExplicitBuildStillFillsIt) {
    BuildScene();
    Tick();
    ASSERT_FALSE(ui->drawList().quads().empty());
    ui->SetDrawListWanted(false);
    EXPECT_TRUE(ui->drawList().quads().empty()) << "last frame's list must not be shown as this frame's";
    EXPECT_FALSE(ui->drawListWanted());
    ui->BuildDrawList();
    EXPECT_FALSE(ui->drawList().quads().empty());
}

}  // namespace
}  // namespace uikit
