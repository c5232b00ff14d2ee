#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "render/ui/LayoutGroup.h"
#include "render/ui/SafeArea.h"
#include "render/ui/UITree.h"
#include "UIFixture.h"

namespace uikit {
namespace {

using engine::GameObject;

// A still UI is not laid out again. These changes leave every value the last layout
// read as it was and change only where things hang, or what exists, so they show
// only in the counters the UI system keeps an eye on.
class LayoutWatchTest : public UIFixture {
protected:
    RectTransform* small = nullptr;
    RectTransform* large = nullptr;
    GameObject* bare = nullptr;
    RectTransform* safe = nullptr;

    void SetUp() override {
        UIFixture::SetUp();
        ui->SetSafeArea(render::Rect{0, 100, 1080, 1700});
        small = Box("small", root, 0, 0, 300, 400);
        large = Box("large", root, 0, 0, 900, 1600);
        bare = GameObject::Create("no rect");
        bare->transform()->SetParent(root->transform(), false);
        safe = CreateUIObject("safe", small);
        safe->gameObject()->AddComponent<SafeArea>();
    }

    // Two layouts: the second, moving nothing, is the one the UI system keeps in mind.
    void Settle() {
        ui->ApplyLayout();
        ui->ApplyLayout();
    }

    // The safe area's screen rect after the frame's layout, checked against a layout
    // made from scratch, which must find nothing left to move.
    void ExpectSettled(const std::string& when) {
        ui->ApplyLayout();
        const render::Rect laidOut = safe->screenRect();
        UITree::ApplyLayout(*canvas->gameObject());
        const render::Rect fresh = safe->screenRect();
        EXPECT_EQ(laidOut.x, fresh.x) << when;
        EXPECT_EQ(laidOut.y, fresh.y) << when;
        EXPECT_EQ(laidOut.width, fresh.width) << when;
        EXPECT_EQ(laidOut.height, fresh.height) << when;
    }
};

TEST_F(LayoutWatchTest, AStillTreeIsLaidOutAgainWhenWhereThingsHangOrWhatExistsChanges) {
    struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"moved under a larger parent", [&] { safe->transform()->SetParent(large->transform(), false); }},
        {"moved under an object without a rect",
         [&] { safe->transform()->SetParent(bare->transform(), false); }},
        {"its parent given a rect",
         [&] {
             auto* rect = bare->AddComponent<RectTransform>();
             rect->Place({0, 0}, {500, 500});
         }},
        {"its parent's rect destroyed", [&] { engine::DestroyImmediate(bare->GetComponent<RectTransform>()); }},
        {"moved back", [&] { safe->transform()->SetParent(small->transform(), false); }},
    };
    for (const Case& c : cases) {
        Settle();
        c.change();
        ExpectSettled(c.name);
    }
}

// A safe area maps its parent's rect to the screen, so it follows the parent's pose.
TEST_F(LayoutWatchTest, AStillTreeIsFittedAgainWhenTheSafeAreasParentMovesScalesOrTurns) {
    struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"moved", [&] { small->anchoredPosition = {40, 60}; }},
        {"resized", [&] { small->sizeDelta = {500, 700}; }},
        {"pivot", [&] { small->pivot = {0.5f, 0.5f}; }},
        {"scaled", [&] { small->transform()->SetLocalScale({2, 2, 1}); }},
        {"turned", [&] { small->transform()->SetLocalEulerAngles({0, 0, 90}); }},
        {"pressed", [&] { small->visualScale = 0.94f; }},
        {"its own placement written over", [&] { safe->Stretch(); }},
    };
    for (const Case& c : cases) {
        Settle();
        const render::Rect fitted = safe->screenRect();
        c.change();
        const render::Rect unfitted = safe->screenRect();
        EXPECT_FALSE(unfitted.x == fitted.x && unfitted.y == fitted.y && unfitted.width == fitted.width)
            << c.name << ": the case shows something only if the change alone moves the safe area";
        ExpectSettled(c.name);
    }
}

// The screen moves everything from the canvas down, without touching any rect.
TEST_F(LayoutWatchTest, AStillTreeIsFittedAgainToANewScreenOrSafeArea) {
    Settle();
    const render::Rect before = safe->screenRect();
    ui->SetSafeArea(render::Rect{0, 300, 1080, 1000});
    ExpectSettled("a new safe area");
    EXPECT_NE(safe->screenRect().y, before.y);
    Settle();
    ui->SetScreenSize(720, 1280);
    ExpectSettled("a new screen size");
}

// A canvas's scale settings map every rect under it anew, with no rect touched.
TEST_F(LayoutWatchTest, AStillTreeIsFittedAgainWhenItsCanvasScalesOtherwise) {
    struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"reference resolution", [&] { canvas->referenceResolution = {720, 1920}; }},
        {"width or height", [&] { canvas->matchWidthOrHeight = 0.0f; }},
        {"constant pixel size", [&] { canvas->scaleMode = CanvasScaleMode::ConstantPixelSize; }},
        {"constant factor", [&] { canvas->constantScaleFactor = 2.0f; }},
    };
    for (const Case& c : cases) {
        Settle();
        const render::Rect fitted = safe->screenRect();
        c.change();
        const render::Rect unfitted = safe->screenRect();
        EXPECT_FALSE(unfitted.x == fitted.x && unfitted.y == fitted.y && unfitted.width == fitted.width)
            << c.name << ": the case shows something only if the change alone moves the safe area";
        ExpectSettled(c.name);
    }
}

}  // namespace
}  // namespace uikit
