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
    ExpectSettled("first layout");
    ExpectSettled("second layout");
    for (const Case& c : cases) {
        c.change();
        ExpectSettled(c.name);
        ExpectSettled(std::string(c.name) + ", still");
    }
}

// The screen moves everything from the canvas down, without touching any rect.
TEST_F(LayoutWatchTest, AStillTreeIsFittedAgainToANewScreenOrSafeArea) {
    ExpectSettled("first layout");
    const render::Rect before = safe->screenRect();
    ui->SetSafeArea(render::Rect{0, 300, 1080, 1000});
    ExpectSettled("a new safe area");
    EXPECT_NE(safe->screenRect().y, before.y);
    ui->SetScreenSize(720, 1280);
    ExpectSettled("a new screen size");
}

}  // namespace
}  // namespace uikit
