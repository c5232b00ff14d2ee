/*
 * Checks what the UI hands to the renderer: the quads, their colours, rectangles and clips, and
 * the shapes of the icons. The fixture tests build a small tree, run a frame and read the UI
 * system's draw list, relying on quads coming out in tree order. Label tests add a font check on
 * top of the same fixture. The icon tests mostly work without a UI, comparing drawn quads and
 * rasterised pixels with the icon's own point test.
 */
#include <gtest/gtest.h>

#include "render/ui/IconImage.h"
#include "render/ui/Icons.h"
#include "render/ui/Label.h"
#include "render/ui/RectMask.h"
#include "render/ui/UIGroup.h"
#include "UIFixture.h"

namespace uikit {
namespace {

using engine::Color;

class UIDrawTest : public UIFixture {
protected:
    // Runs one frame so that changes made since the last call show up, then returns the UI
    // system's own list. Read the result before ticking again, because the next frame rebuilds it.
    const std::vector<render::Quad2D>& Quads() {
        Tick();
        return ui->drawList().quads();
    }
};

TEST_F(UIDrawTest, NestedGroupAlphasMultiplyEveryDescendantColour) {
    RectTransform* outer = Box("outer", root, 0, 0, 500, 500);
    outer->GetComponent<Image>()->color = {1, 0, 0, 1};
    Add<UIGroup>(outer)->alpha = 0.5f;
    RectTransform* inner = Box("inner", outer, 10, 10, 100, 100);
    inner->GetComponent<Image>()->color = {0, 1, 0, 0.8f};
    Add<UIGroup>(inner)->alpha = 0.5f;

    const auto& quads = Quads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].color.a, 0.5f);
    // The image's own alpha is multiplied by both groups: 0.8 * 0.5 * 0.5 = 0.2.
    EXPECT_FLOAT_EQ(quads[1].color.a, 0.2f);
    EXPECT_FLOAT_EQ(quads[1].color.g, 1.0f) << "alpha only, the colour itself is kept";
    // The groups alone give 0.5 * 0.5 = 0.25, as the image's 0.8 is not part of this value.
    EXPECT_FLOAT_EQ(UIGroup::EffectiveAlpha(inner->gameObject()), 0.25f);
}

TEST_F(UIDrawTest, DrawsActiveEnabledGraphicsInSiblingOrder) {
    // Every box has its own width, so the widths alone tell which quads were drawn. The child of
    // the inactive object is active itself and must still be left out.
    Box("first", root, 0, 0, 10, 10);
    RectTransform* hidden = Box("hidden", root, 0, 0, 20, 20);
    RectTransform* disabled = Box("disabled", root, 0, 0, 30, 30);
    Box("hiddenChild", hidden, 0, 0, 25, 25);
    Box("last", root, 0, 0, 40, 40);
    hidden->gameObject()->SetActive(false);
    disabled->GetComponent<Image>()->SetEnabled(false);

    const auto& quads = Quads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].rect.width, 10);
    EXPECT_FLOAT_EQ(quads[1].rect.width, 40);
}

TEST_F(UIDrawTest, ImageCarriesShapeFillAndScaledCornerRadius) {
    // Half the fixture's screen size in both directions, so one canvas unit becomes half a pixel:
    // the bar at 100 with size 400 x 60 is drawn at 50 with size 200 x 30.
    ui->SetScreenSize(540, 960);
    RectTransform* bar = Box("bar", root, 100, 100, 400, 60);
    Image* image = bar->GetComponent<Image>();
    image->shape = render::SpriteShape::RoundedRect;
    image->cornerRadius = 30;
    image->fillMethod = render::FillMethod::Horizontal;
    // Deliberately above the full range, as the drawn quad must carry it clamped to 1.
    image->fillAmount = 1.5f;

    const auto& quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].rect, (render::Rect{50, 50, 200, 30}));
    EXPECT_FLOAT_EQ(quads[0].cornerRadius, 15) << "radius scales with the canvas";
    EXPECT_FLOAT_EQ(quads[0].fillAmount, 1.0f);
    image->fillAmount = 0;
    EXPECT_TRUE(Quads().empty()) << "an empty fill draws nothing";
}

TEST_F(UIDrawTest, PreserveAspectCentresTheTextureInItsRect) {
    RectTransform* rect = Box("picture", root, 100, 100, 400, 400);
    Image* image = rect->GetComponent<Image>();
    // Four bytes per pixel, all 255, for a texture twice as wide as it is high.
    image->texture = std::make_shared<render::Texture>(200, 100, std::vector<uint8_t>(200 * 100 * 4, 255));
    EXPECT_EQ(Quads()[0].rect, (render::Rect{100, 100, 400, 400}));
    image->preserveAspect = true;
    // At full width 400 the 2:1 picture is 200 high, and centring it moves its lower edge to 100 +
    // (400 - 200) / 2 = 200.
    EXPECT_EQ(Quads()[0].rect, (render::Rect{100, 200, 400, 200}));
    // This point lies below the drawn picture, which starts at y 200, but still inside the rect.
    EXPECT_TRUE(rect->Contains({150, 150})) << "the hit area stays the whole rect";
}

TEST_F(UIDrawTest, MaskClipsDescendantsOnly) {
    RectTransform* view = Box("view", root, 100, 100, 300, 300);
    Add<RectMask>(view);
    // Sticks out of the mask on all four sides, yet its clip must be the mask's rect and not its
    // own.
    Box("inside", view, -50, -50, 500, 500);
    Box("after", root, 0, 0, 10, 10);

    Tick();
    const auto& clips = ui->drawList().clips();
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_FALSE(clips[0].has_value()) << "the mask's own image";
    ASSERT_TRUE(clips[1].has_value());
    EXPECT_EQ(*clips[1], (render::Rect{100, 100, 300, 300}));
    // The box after the masked subtree has no clip, so the mask's effect must end with its last
    // descendant.
    EXPECT_FALSE(clips[2].has_value());
}

class LabelDrawTest : public UIDrawTest {
protected:
    void SetUp() override {
        // TearDown still runs when a test is skipped, so the base fixture is set up before the
        // font is checked.
        UIDrawTest::SetUp();
        if (!render::Font::Default().ok()) GTEST_SKIP() << "the project font is missing";
    }
};

TEST_F(LabelDrawTest, AlignsTextInsideItsRect) {
    RectTransform* rect = CreateUIObject("label", root);
    rect->Place({0, 0}, {600, 200}, {100, 100});
    Label* label = Add<Label>(rect);
    label->text = "Score";
    struct Case {
        HorizontalAlignment h;
        VerticalAlignment v;
    } cases[] = {
        {HorizontalAlignment::Left, VerticalAlignment::Top},
        {HorizontalAlignment::Center, VerticalAlignment::Middle},
        {HorizontalAlignment::Right, VerticalAlignment::Bottom},
    };
    for (const auto& c : cases) {
        label->horizontalAlignment = c.h;
        label->verticalAlignment = c.v;
        const auto& quads = Quads();
        ASSERT_EQ(quads.size(), 1u);
        render::Rect run = quads[0].rect;
        ASSERT_TRUE(quads[0].texture);
        // The gaps between the text quad and the label's rect, which spans 100 to 700 across and
        // 100 to 300 upwards. Y grows upwards, so the gap above is taken from yMax.
        float left = run.x - 100, right = 700 - run.xMax(), below = run.y - 100, above = 300 - run.yMax();
        switch (c.h) {
            case HorizontalAlignment::Left: EXPECT_NEAR(left, 0, 1.0f); break;
            case HorizontalAlignment::Center: EXPECT_NEAR(left, right, 2.0f); break;
            case HorizontalAlignment::Right: EXPECT_NEAR(right, 0, 1.0f); break;
        }
        switch (c.v) {
            case VerticalAlignment::Top: EXPECT_LT(above, 10.0f); break;
            case VerticalAlignment::Middle: EXPECT_NEAR(above, below, 12.0f); break;
            case VerticalAlignment::Bottom: EXPECT_LT(below, 15.0f); break;
        }
        // Whatever the alignment, the text may not stick out of either side by more than a pixel
        // of rounding.
        EXPECT_GE(left, -1.0f);
        EXPECT_GE(right, -1.0f);
    }
}

TEST_F(LabelDrawTest, RichRunsKeepTheirColourAndSpritesDrawAtLineHeight) {
    RectTransform* rect = CreateUIObject("label", root);
    rect->Place({0, 0}, {800, 200}, {0, 0});
    Label* label = Add<Label>(rect);
    // Half transparent, so the checks can tell a replaced colour from a replaced alpha: a tag or
    // sprite brings its own colour but must still fade with the label.
    label->color = {1, 1, 1, 0.5f};
    label->text = "Best <color=#00FF00>42</color><sprite=0>";
    // The entry that index 0 in the markup refers to. It has no texture, so it draws as a plain
    // red quad.
    label->sprites.push_back({std::nullopt, nullptr, {1, 0, 0, 1}});

    const auto& quads = Quads();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].color, (Color{1, 1, 1, 0.5f}));
    EXPECT_EQ(quads[1].color, (Color{0, 1, 0, 0.5f})) << "tag colour, the label's alpha";
    EXPECT_FALSE(quads[2].texture);
    EXPECT_EQ(quads[2].color, (Color{1, 0, 0, 0.5f}));
    EXPECT_FLOAT_EQ(quads[2].rect.height, static_cast<float>(render::Font::Default().LineHeight(40)));
    EXPECT_FLOAT_EQ(quads[2].rect.width, quads[2].rect.height);
    // One pixel of slack allows for rounding where the text run ends.
    EXPECT_GE(quads[2].rect.x, quads[1].rect.xMax() - 1) << "after the text";
}

TEST_F(LabelDrawTest, AutoShrinkFitsTheRectAndPreferredWidthMeasures) {
    RectTransform* rect = CreateUIObject("label", root);
    rect->Place({0, 0}, {300, 60});
    Label* label = Add<Label>(rect);
    label->text = "A very long headline";
    // Without wrapping the headline stays on one line, so it has to shrink to fit instead of
    // breaking.
    label->wrap = false;
    EXPECT_GT(label->preferredWidth(), 300);
    EXPECT_NEAR(label->preferredWidth(),
                render::Font::Default().Measure("A very long headline", 40).width, 1.0f);
    label->autoShrink = true;
    const TextLayout& layout = label->LayoutFor(1, 300, 60);
    // Shrinking may not go on without limit: the size must drop below 40 to fit the width but stay
    // at 12 or more.
    EXPECT_LE(layout.width, 300.5f);
    EXPECT_LT(layout.lines[0].pieces[0].pixelSize, 40);
    EXPECT_GE(layout.lines[0].pieces[0].pixelSize, 12);
}

TEST(IconsTest, EveryIconCoversItsMiddleRegionAndLeavesItsCorners) {
    // Chest is the upper bound of the loop, so an icon placed after it in the enum would not be
    // checked here.
    for (int i = 0; i <= static_cast<int>(Icon::Chest); ++i) {
        Icon icon = static_cast<Icon>(i);
        render::DrawList2D list;
        Icons::Add(list, icon, {0, 0, 64, 64}, Color::white());
        EXPECT_FALSE(list.quads().empty()) << i;
        for (const auto& q : list.quads()) {
            EXPECT_GE(q.rect.x, -0.5f) << i;
            EXPECT_LE(q.rect.xMax(), 64.5f) << i;
        }
        render::TexturePtr sprite = Icons::Rasterise(icon, 64);
        int covered = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) covered += sprite->GetPixel(x, y).a > 0.5f ? 1 : 0;
        // Recognisable shapes: neither a speck nor a filled square.
        EXPECT_GT(covered, 64 * 64 / 10) << i;
        // Of the 4096 pixels, more than 409 and fewer than 2867 must be mostly opaque.
        EXPECT_LT(covered, 64 * 64 * 7 / 10) << i;
        EXPECT_LT(sprite->GetPixel(0, 0).a, 0.01f) << i;
        EXPECT_LT(sprite->GetPixel(63, 63).a, 0.01f) << i;
    }
}

// The rasteriser passes shapes by their bounds first, per pixel and per sample;
// every pixel must still be what sampling the icon's own test gives, at any size.
TEST(IconsTest, RasterisedPixelsAreTheSampledCoverage) {
    // Both odd and even sizes, so pixel edges fall at different places on the shapes.
    for (const int kSize : {7, 40, 97, 128}) {
        for (int i = 0; i <= static_cast<int>(Icon::Chest); ++i) {
            const Icon icon = static_cast<Icon>(i);
            render::TexturePtr sprite = Icons::Rasterise(icon, kSize);
            for (int y = 0; y < kSize; ++y) {
                for (int x = 0; x < kSize; ++x) {
                    int hits = 0;
                    // A 4 x 4 grid of samples at the centres of the pixel's sixteenths, scaled to
                    // the unit square. In a 40 pixel icon the first sample of pixel 0 lies at
                    // 0.125 / 40 = 0.003125.
                    for (int sy = 0; sy < 4; ++sy)
                        for (int sx = 0; sx < 4; ++sx)
                            hits += Icons::Covers(icon, {(x + (sx + 0.5f) / 4) / kSize, (y + (sy + 0.5f) / 4) / kSize}) ? 1 : 0;
                    // The tolerance is just over half a step of an 8-bit alpha, which covers
                    // rounding: 8 hits give 0.5, and a stored 128 is off by 0.5 / 255. A single
                    // wrong sample would shift the value by 1 / 16 and fail.
                    ASSERT_NEAR(sprite->GetPixel(x, y).a, hits / 16.0f, 0.6f / 255.0f)
                        << "icon " << i << " at " << x << "," << y << " of " << kSize;
                }
            }
        }
    }
}

// Points are in the icon's unit square. Each arrow is probed at its tip and at a spot beside its
// shaft on the opposite side, so a mirrored shape would fail.
TEST(IconsTest, ShapesPointTheWayTheyShould) {
    EXPECT_TRUE(Icons::Covers(Icon::Play, {0.3f, 0.5f}));
    EXPECT_FALSE(Icons::Covers(Icon::Play, {0.8f, 0.8f}));
    EXPECT_TRUE(Icons::Covers(Icon::ArrowRight, {0.8f, 0.5f}));
    EXPECT_FALSE(Icons::Covers(Icon::ArrowRight, {0.2f, 0.7f}));
    EXPECT_TRUE(Icons::Covers(Icon::ArrowLeft, {0.2f, 0.5f}));
    EXPECT_FALSE(Icons::Covers(Icon::ArrowLeft, {0.8f, 0.7f}));
    EXPECT_FALSE(Icons::Covers(Icon::Gear, {0.5f, 0.5f})) << "the gear has a hole";
    EXPECT_FALSE(Icons::Covers(Icon::Pause, {0.5f, 0.5f}));
    EXPECT_TRUE(Icons::Covers(Icon::Close, {0.5f, 0.5f}));
}

TEST_F(UIDrawTest, IconImageDrawsIntoTheCentredSquare) {
    RectTransform* rect = CreateUIObject("icon", root);
    rect->Place({0, 0}, {200, 100});
    Add<IconImage>(rect)->icon = Icon::Pause;
    const auto& quads = Quads();
    ASSERT_EQ(quads.size(), 2u);
    // The largest square centred in a 200 x 100 rect spans x 50 to 150, and both bars of the pause
    // icon must stay inside it.
    EXPECT_GE(quads[0].rect.x, 50);
    EXPECT_LE(quads[1].rect.xMax(), 150);
}

}  // namespace
}  // namespace uikit
