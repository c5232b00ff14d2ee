#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/GameObject.h"
#include "render/ui/Canvas.h"
#include "render/ui/RectTransform.h"
#include "render/ui/SafeArea.h"
#include "render/ui/UIObjects.h"
#include "render/ui/UISystem.h"
#include "render/ui/UITree.h"
#include "support/TestWorld.h"

namespace {

// A still screen is not laid out again, yet a canvas whose scale settings change maps
// every rect under it anew: the safe area must be fitted to the screen again.
class CanvasScaleLayoutTest : public TestWorld {
protected:
    std::unique_ptr<uikit::UISystem> ui;
    uikit::Canvas* canvas = nullptr;
    uikit::RectTransform* safe = nullptr;

    void SetUp() override {
        TestWorld::SetUp();
        ui = std::make_unique<uikit::UISystem>();
        ui->SetScreenSize(1080, 1920);
        ui->SetSafeArea(render::Rect{0, 100, 1080, 1700});
        canvas = uikit::CreateCanvas();
        // A box of fixed canvas units in the corner: its place on the screen follows
        // the canvas's scale.
        uikit::RectTransform* box = uikit::CreateUIObject("box", canvas->GetComponent<uikit::RectTransform>());
        box->anchorMin = box->anchorMax = box->pivot = {0, 0};
        box->sizeDelta = {300, 400};
        safe = uikit::CreateUIObject("safe", box);
        safe->gameObject()->AddComponent<uikit::SafeArea>();
    }

    void TearDown() override {
        ui.reset();
        TestWorld::TearDown();
    }
};

TEST_F(CanvasScaleLayoutTest, AStillTreeIsFittedAgainWhenItsCanvasScalesOtherwise) {
    struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"reference resolution", [&] { canvas->referenceResolution = {720, 1920}; }},
        {"width or height", [&] { canvas->matchWidthOrHeight = 0.0f; }},
        {"constant pixel size", [&] { canvas->scaleMode = uikit::CanvasScaleMode::ConstantPixelSize; }},
        {"constant factor", [&] { canvas->constantScaleFactor = 2.0f; }},
    };
    // The safe area's anchors in the box: the screen rect it covers stays the same,
    // where that falls in the box changes with the scale.
    auto placement = [&] { return std::pair{safe->anchorMin, safe->anchorMax}; };
    for (const Case& c : cases) {
        ui->ApplyLayout();
        ui->ApplyLayout();
        const auto fitted = placement();
        c.change();
        ui->ApplyLayout();
        const auto laidOut = placement();
        uikit::UITree::ApplyLayout(*canvas->gameObject());
        const auto fresh = placement();
        ASSERT_FALSE(fresh.second.x == fitted.second.x && fresh.second.y == fitted.second.y)
            << c.name << ": the case shows something only if the change alone refits the safe area";
        EXPECT_EQ(laidOut.first.x, fresh.first.x) << c.name;
        EXPECT_EQ(laidOut.first.y, fresh.first.y) << c.name;
        EXPECT_EQ(laidOut.second.x, fresh.second.x) << c.name;
        EXPECT_EQ(laidOut.second.y, fresh.second.y) << c.name;
    }
}

}  // namespace
