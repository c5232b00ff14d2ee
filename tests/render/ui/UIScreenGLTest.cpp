/*
 * Builds a panel with a title, two icon buttons and a partly filled bar, draws it in a real window
 * and samples the pixels read back. One Tick runs before the draw list is handed to the frame. The
 * sample points come from the elements' own screen rectangles, so they follow the layout when the
 * window size changes it. Each point is chosen where a single flat colour should show, away from
 * text and curved edges.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "UIFixture.h"
#include "render/GradientBackground.h"
#include "render/ui/Button.h"
#include "render/ui/IconImage.h"
#include "render/ui/Label.h"
#include "support/GLTestWindow.h"

namespace uikit {
namespace {

using engine::Color;

// Draws a small screen through the GL back end; needs a display (xvfb-run), skipped
// without one. The picture is kept in the temporary folder for a look.
class UIScreenGLTest : public UIFixture {
protected:
    GLTestWindow gl;

    void SetUp() override {
        // Skipping in SetUp returns before the window is opened, and GoogleTest then leaves the
        // test body out.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        UIFixture::SetUp();
        ASSERT_TRUE(gl.Open());
        // The layout takes the window's real size, so that screen coordinates and pixels of the
        // picture match one to one.
        ui->SetScreenSize(gl.width(), gl.height());
    }

    Image* Panel(RectTransform* rect, Color color, float radius) {
        Image* image = Add<Image>(rect);
        image->color = color;
        image->shape = render::SpriteShape::RoundedRect;
        image->cornerRadius = radius;
        return image;
    }

    RectTransform* IconButton(RectTransform* parent, Icon icon, const char* caption, engine::Vector2 at, Color color) {
        RectTransform* rect = CreateUIObject(caption, parent);
        rect->Place({0.5f, 0.5f}, {640, 180}, at);
        Panel(rect, color, 40);
        Add<Button>(rect);
        RectTransform* glyph = CreateUIObject("icon", rect);
        glyph->Place({0, 0.5f}, {110, 110}, {40, 0});
        // With the pivot on the left edge, the offset of 40 is measured to the icon's left side,
        // not to its centre.
        glyph->pivot = {0, 0.5f};
        Add<IconImage>(glyph)->icon = icon;
        RectTransform* text = CreateUIObject("caption", rect);
        // The icon ends 40 + 110 = 150 from the button's left edge, so an inset of 170 leaves a
        // gap of 20 before the caption.
        text->Stretch(170, 0, 30, 0);
        Label* label = Add<Label>(text);
        label->text = caption;
        label->fontSize = 72;
        label->bold = true;
        label->horizontalAlignment = HorizontalAlignment::Left;
        return rect;
    }
};

::testing::AssertionResult Near(const uint8_t* pixel, const Color& expected, int tolerance = 14) {
    // Adding 0.5 before the cast rounds to nearest: 0.16 becomes 40.8, then 41 rather than 40.
    int want[3] = {static_cast<int>(expected.r * 255 + 0.5f), static_cast<int>(expected.g * 255 + 0.5f),
                   static_cast<int>(expected.b * 255 + 0.5f)};
    // Alpha is not compared. One channel more than 14 steps off is enough to fail.
    for (int i = 0; i < 3; ++i) {
        if (std::abs(pixel[i] - want[i]) > tolerance) {
            return ::testing::AssertionFailure() << "pixel (" << int(pixel[0]) << ", " << int(pixel[1]) << ", "
                                                 << int(pixel[2]) << ") is not near " << expected.ToHex();
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(UIScreenGLTest, PanelTitleButtonsAndProgressBarDrawCleanly) {
    const Color panelColor{0.16f, 0.2f, 0.34f}, playColor{0.2f, 0.7f, 0.4f}, gearColor{0.35f, 0.45f, 0.8f};
    const Color track{0.1f, 0.12f, 0.2f}, fill{1.0f, 0.8f, 0.25f};
    RectTransform* panel = CreateUIObject("panel", root);
    panel->sizeDelta = {900, 1300};
    Panel(panel, panelColor, 60);

    RectTransform* title = CreateUIObject("title", panel);
    title->Place({0.5f, 1}, {820, 300}, {0, -40});
    Label* label = Add<Label>(title);
    // The inline size of 110 overrides the label's 64 for the first line, and the sprite tag
    // refers by index to the list filled below.
    label->text = "<size=110><b>Level <color=#FFD54A>12</color></b></size><br>Best <sprite=0> 4200";
    label->fontSize = 64;
    label->sprites.push_back({Icon::Star, nullptr, fill});

    IconButton(panel, Icon::Play, "Play", {0, 80}, playColor);
    IconButton(panel, Icon::Gear, "Settings", {0, -150}, gearColor);

    RectTransform* bar = CreateUIObject("bar", panel);
    bar->Place({0.5f, 0}, {700, 60}, {0, 120});
    Panel(bar, track, 30);
    RectTransform* barFill = CreateUIObject("fill", bar);
    barFill->Stretch();
    Image* progress = Panel(barFill, fill, 30);
    progress->fillMethod = render::FillMethod::Horizontal;
    // The fill ends at 65 % of the bar, so the samples at 30 % and 90 % fall clearly on either
    // side of it.
    progress->fillAmount = 0.65f;

    Tick();
    render::GradientBackground background({0.05f, 0.06f, 0.12f}, {0.12f, 0.16f, 0.3f});
    render::Frame frame;
    // The frame holds plain pointers to the background and the draw list, so both must stay alive
    // until the drawing is done.
    frame.background = &background;
    frame.overlay = &ui->drawList();
    const int h = gl.height();
    render::Image image;
    ASSERT_TRUE(gl.DrawAndRead(frame, image));
    EXPECT_TRUE(GLTestWindow::SaveInTemp(image, "turnstack-ui-screen.png"));

    // Reads a pixel at screen coordinates (y up).
    auto at = [&](engine::Vector2 p) { return image.Pixel(static_cast<int>(p.x), h - 1 - static_cast<int>(p.y)); };
    render::Rect barRect = bar->screenRect();
    float barMid = barRect.y + barRect.height / 2;
    EXPECT_TRUE(Near(at({barRect.x + barRect.width * 0.3f, barMid}), fill));
    EXPECT_TRUE(Near(at({barRect.x + barRect.width * 0.9f, barMid}), track));
    render::Rect panelRect = panel->screenRect();
    // The buttons start 130 and the bar 100 units in from the panel's left edge, so 20 pixels in
    // shows bare panel.
    EXPECT_TRUE(Near(at({panelRect.x + 20, panelRect.y + panelRect.height * 0.3f}), panelColor));
    // At a scale of 1 this point is about 83 units from the centre of the corner's arc, well
    // beyond the radius of 60, so the background shows.
    EXPECT_FALSE(Near(at({panelRect.x + 1, panelRect.y + 1}), panelColor)) << "rounded corners";
    // IconButton names each object after its caption, which is what makes this lookup work.
    render::Rect play = panel->transform()->Find("Play")->gameObject()->GetComponent<RectTransform>()->screenRect();
    EXPECT_TRUE(Near(at({play.xMax() - 20, play.y + play.height / 2}), playColor));
    render::Rect icon = panel->transform()->Find("Play")->Find("icon")->gameObject()->GetComponent<RectTransform>()->screenRect();
    // No colour is set on the icon, so its default white is expected. The point is left of centre,
    // inside the play symbol.
    EXPECT_TRUE(Near(at({icon.x + icon.width * 0.4f, icon.y + icon.height * 0.5f}), Color::white()));
}

}  // namespace
}  // namespace uikit
