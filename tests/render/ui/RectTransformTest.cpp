/*
 * Places elements under a canvas and compares screen rects, hit tests and scale factors with
 * numbers worked out by hand. The rect cases go from anchors, pivot and size to nested parents and
 * scaled canvases; the canvas tests pin down the scale factor those rely on; the safe area tests
 * run whole frames with Tick and expect the same screen rect whatever holds the area. A rect's x
 * and y are its lower-left corner in screen pixels. At 1080 x 1920 the fixture's canvas has scale
 * 1, so there canvas units and pixels agree.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/Transform.h"
#include "render/ui/SafeArea.h"
#include "UIFixture.h"

namespace uikit {
namespace {

using engine::Vector2;

// Allows a hundredth of a pixel for rounding. The name is needed in the message, since a failure
// is reported at these lines and not at the table row.
void ExpectRect(const render::Rect& actual, const render::Rect& expected, const std::string& name) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << name;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << name;
    EXPECT_NEAR(actual.width, expected.width, 0.01f) << name;
    EXPECT_NEAR(actual.height, expected.height, 0.01f) << name;
}

class RectTransformTest : public UIFixture {};

// The build function gets the canvas root and returns the element to measure, which may sit deeper
// in what it built.
struct RectCase {
    const char* name;
    Vector2 screen;
    float match;
    std::function<RectTransform*(RectTransform* root)> build;
    render::Rect expected;
};

TEST_F(RectTransformTest, AnchorsPivotAndSizeGiveTheScreenRect) {
    // A new element is 100 x 100 with its anchors and pivot in the middle of its parent. The cases
    // that only scale rest on this: at scale 2 by 3 it starts at 540 - 100 = 440 and 960 - 150 =
    // 810.
    auto element = [](RectTransform* parent) { return CreateUIObject("element", parent); };
    const RectCase cases[] = {
        {"stretch with insets", {1080, 1920}, 0.5f,
         [&](RectTransform* root) {
             auto* r = element(root);
             // The insets read left, bottom, right, top: 1080 - 10 - 30 = 1040 wide and 1920 - 20
             // - 40 = 1860 high.
             r->Stretch(10, 20, 30, 40);
             return r;
         },
         {10, 20, 1040, 1860}},
        {"stretch with an off-centre pivot", {1080, 1920}, 0.5f,
         [&](RectTransform* root) {
             auto* r = element(root);
             // Set before Stretch, which has to allow for it: the expected rect is the same as
             // with the centred pivot.
             r->pivot = {0, 1};
             r->Stretch(10, 20, 30, 40);
             return r;
         },
         {10, 20, 1040, 1860}},
        {"top right corner", {1080, 1920}, 0.5f,
         [&](RectTransform* root) {
             auto* r = element(root);
             // The pivot goes to the anchored corner too, so the offset applies to the element's
             // own top right: 1080 - 10 - 200 = 870 and 1920 - 10 - 100 = 1810.
             r->Place({1, 1}, {200, 100}, {-10, -10});
             return r;
         },
         {870, 1810, 200, 100}},
        {"centre, moved", {1080, 1920}, 0.5f,
         [&](RectTransform* root) {
             auto* r = element(root);
             r->sizeDelta = {300, 200};
             // The offset moves the centre to 590, 940; half of 300 x 200 taken off gives 440,
             // 840.
             r->anchoredPosition = {50, -20};
             return r;
         },
         {440, 840, 300, 200}},
        {"nested in a centred parent", {1080, 1920}, 0.5f,
         [&](RectTransform* root) {
             auto* parent = element(root);
             parent->sizeDelta = {400, 400};
             auto* r = element(parent);
             // The parent spans 340 to 740 and 760 to 1160. With no sizeDelta the child fills its
             // anchors exactly, the left half of that.
             r->SetAnchors({0, 0}, {0.5f, 1});
             r->sizeDelta = {};
             return r;
         },
         {340, 760, 200, 400}},
        {"scaled canvas, half size", {540, 960}, 0.5f,
         [&](RectTransform* root) {
             auto* r = element(root);
             // At scale 0.5 the offset shrinks along with the size: 540 - 5 - 100 = 435 and 960 -
             // 5 - 50 = 905.
             r->Place({1, 1}, {200, 100}, {-10, -10});
             return r;
         },
         {435, 905, 100, 50}},
        {"canvas matching width only", {540, 1920}, 0.0f,
         [&](RectTransform* root) {
             auto* r = element(root);
             // Only the width counts here, 540 / 1080 = 0.5; the height alone would give 1.
             r->Place({0, 0}, {100, 100}, {10, 10});
             return r;
         },
         {5, 5, 50, 50}},
        {"local scale about the pivot", {1080, 1920}, 0.5f,
         [&](RectTransform* root) {
             auto* r = element(root);
             r->transform()->SetLocalScale({2, 3, 1});
             return r;
         },
         {440, 810, 200, 300}},
        {"parent scale reaches the child", {1080, 1920}, 0.5f,
         [&](RectTransform* root) {
             auto* parent = element(root);
             parent->transform()->SetLocalScale({0.5f, 0.5f, 1});
             auto* r = element(parent);
             // The parent's scale halves the offset as well as the size: the centre lands at 540 +
             // 50 = 590 and the left edge at 590 - 25 = 565.
             r->anchoredPosition = {100, 0};
             return r;
         },
         {565, 935, 50, 50}},
    };
    for (const auto& c : cases) {
        ui->SetScreenSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        canvas->matchWidthOrHeight = c.match;
        RectTransform* r = c.build(root);
        ExpectRect(r->screenRect(), c.expected, c.name);
        // A case may return a nested element, so climb to the object directly under the root;
        // destroying that one removes all the case built and leaves the root for the next.
        engine::Transform* top = r->transform();
        while (top->parent() != root->transform()) top = top->parent();
        engine::DestroyImmediate(top->gameObject());
    }
}

TEST_F(RectTransformTest, ContainsFollowsRotation) {
    RectTransform* bar = CreateUIObject("bar", root);
    // Lying flat, the bar covers 440 to 640 across and 950 to 970 up, so a point 80 to the side
    // hits and one 80 above misses. A quarter turn swaps the two.
    bar->sizeDelta = {200, 20};
    EXPECT_TRUE(bar->Contains({540 + 80, 960}));
    EXPECT_FALSE(bar->Contains({540, 960 + 80}));
    bar->transform()->SetLocalEulerAngles({0, 0, 90});
    EXPECT_FALSE(bar->Contains({540 + 80, 960}));
    EXPECT_TRUE(bar->Contains({540, 960 + 80}));
}

TEST_F(RectTransformTest, ZeroScaleHidesFromThePointer) {
    RectTransform* r = CreateUIObject("gone", root);
    // A zero scale can't be inverted to map the point back into the rect. The point asked for is
    // the element's centre, which it would contain at its normal scale.
    r->transform()->SetLocalScale({0, 0, 1});
    EXPECT_FALSE(r->Contains({540, 960}));
}

TEST(CanvasScaleTest, BlendsWidthAndHeightInLogSpace) {
    struct Case {
        Vector2 screen;
        float match;
        float expected;
    } cases[] = {
        {{1080, 1920}, 0.5f, 1.0f},
        {{2160, 3840}, 0.5f, 2.0f},
        {{2160, 1920}, 0.0f, 2.0f},
        {{2160, 1920}, 1.0f, 1.0f},
        // Twice as wide and the same height, blended half-way: the square root of two.
        {{2160, 1920}, 0.5f, 1.41421f},
        {{0, 1920}, 0.5f, 1.0f},
    };
    // The blend averages the logarithms of the two ratios: for 2 and 1 at one half that is 2 to
    // the power 0.5, where a plain average would give 1.5. A zero width has no logarithm, and the
    // expected answer is 1.
    for (const auto& c : cases) {
        EXPECT_NEAR(Canvas::ScaleFactorFor(c.screen, {1080, 1920}, c.match), c.expected, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

class CanvasFactorTest : public UIFixture {};

// The factor is kept between asks; each of its inputs changing must still change it.
TEST_F(CanvasFactorTest, FollowsEveryInputItIsKeptFor) {
    struct Step {
        const char* what;
        std::function<void()> change;
        float expected;
    } steps[] = {
        {"the reference screen", [] {}, 1.0f},
        {"a screen twice as large", [&] { ui->SetScreenSize(2160, 3840); }, 2.0f},
        {"a reference twice as large", [&] { canvas->referenceResolution = {2160, 3840}; }, 1.0f},
        {"twice as wide, matched on width", [&] { ui->SetScreenSize(4320, 3840); canvas->matchWidthOrHeight = 0; }, 2.0f},
        {"matched on height", [&] { canvas->matchWidthOrHeight = 1; }, 1.0f},
        {"a constant factor", [&] { canvas->scaleMode = CanvasScaleMode::ConstantPixelSize; canvas->constantScaleFactor = 3; }, 3.0f},
        {"scaled with the screen again", [&] { canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize; }, 1.0f},
    };
    // Every step builds on the ones before. After the fifth, the screen is 4320 x 3840 and the
    // reference 2160 x 3840 matched on height, which is why the last step returns to 1 although
    // the constant factor is still 3.
    for (const Step& step : steps) {
        step.change();
        EXPECT_NEAR(canvas->scaleFactor(), step.expected, 1e-4f) << step.what;
        // The root's own rect is in canvas units: 4320 pixels at factor 2 make it 2160 wide.
        EXPECT_NEAR(root->rect().width, ui->screenSize().x / step.expected, 0.01f)
            << step.what << ": the root fills the screen";
    }
}

class SafeAreaTest : public UIFixture {};

TEST_F(SafeAreaTest, FitsTheDeviceSafeAreaAtAnyCanvasScale) {
    struct Case {
        const char* name;
        Vector2 screen;
        std::optional<render::Rect> safe;
        render::Rect expected;
    } cases[] = {
        {"desktop: the whole screen", {1080, 1920}, std::nullopt, {0, 0, 1080, 1920}},
        {"notch and home bar", {1080, 1920}, render::Rect{0, 100, 1080, 1700}, {0, 100, 1080, 1700}},
        {"scaled canvas", {540, 960}, render::Rect{20, 50, 500, 850}, {20, 50, 500, 850}},
        {"insets past the screen are cut to it", {1080, 1920}, render::Rect{-50, 0, 1200, 1900}, {0, 0, 1080, 1900}},
    };
    RectTransform* area = CreateUIObject("safe", root);
    area->gameObject()->AddComponent<SafeArea>();
    RectTransform* header = CreateUIObject("header", area);
    // Hangs from the top edge across the full width. Its 100 units are 50 pixels on the 540 x 960
    // screen, where the canvas scale is 0.5.
    header->SetAnchors({0, 1}, {1, 1});
    header->pivot = {0.5f, 1};
    header->sizeDelta = {0, 100};
    for (const auto& c : cases) {
        ui->SetScreenSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        ui->SetSafeArea(c.safe);
        Tick();
        ExpectRect(area->screenRect(), c.expected, c.name);
        // Children anchored to the safe area follow it.
        float scale = canvas->scaleFactor();
        EXPECT_NEAR(header->screenRect().yMax(), c.expected.yMax(), 0.01f) << c.name;
        EXPECT_NEAR(header->screenRect().height, 100 * scale, 0.01f) << c.name;
    }
}

// A refit that finds what it read and wrote last time unchanged may skip the work;
// every change of those must still be refitted, the same frame it happens.
TEST_F(SafeAreaTest, RefitsAfterEveryChangeOfWhatItFitsAgainst) {
    ui->SetScreenSize(1080, 1920);
    // Stands between the root and the safe area so that the parent's pose can change while the
    // canvas stays as it is.
    RectTransform* holder = CreateUIObject("holder", root);
    holder->Stretch();
    RectTransform* area = CreateUIObject("safe", holder);
    auto* safeArea = area->gameObject()->AddComponent<SafeArea>();
    const render::Rect notch{0, 100, 1080, 1700};
    ui->SetSafeArea(notch);
    Tick();
    ExpectRect(area->screenRect(), notch, "fitted");
    // Apply reports whether it had to change anything; the layout in Tick has just fitted the
    // area.
    EXPECT_FALSE(safeArea->Apply()) << "nothing changed";
    struct Step {
        const char* what;
        std::function<void()> change;
        render::Rect expected;
    } steps[] = {
        {"its rect written by hand", [&] { area->sizeDelta = {-200, 0}; }, notch},
        {"its anchors written by hand", [&] { area->SetAnchors({0, 0}, {0.5f, 0.5f}); }, notch},
        {"the holder moves", [&] { holder->anchoredPosition = {50, 0}; }, notch},
        {"the holder is scaled", [&] { holder->transform()->SetLocalScale({0.5f, 0.5f, 1}); }, notch},
        {"the holder is back", [&] { holder->transform()->SetLocalScale({1, 1, 1}); holder->anchoredPosition = {}; },
         notch},
        {"the inset goes", [&] { ui->SetSafeArea(std::nullopt); }, {0, 0, 1080, 1920}},
        {"the inset comes back", [&] { ui->SetSafeArea(notch); }, notch},
        {"the screen turns", [&] { ui->SetScreenSize(1920, 1080); ui->SetSafeArea(render::Rect{80, 0, 1760, 1080}); },
         {80, 0, 1760, 1080}},
    };
    // Changes add up, so the holder is still 50 to the right when it is scaled. Expected rects are
    // on screen and stay at the notch: at half scale the area must be 2160 units wide to cover
    // 1080 pixels.
    for (const Step& step : steps) {
        step.change();
        Tick();
        ExpectRect(area->screenRect(), step.expected, step.what);
    }
}

}  // namespace
}  // namespace uikit
