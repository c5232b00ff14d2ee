/*
 * Renders two small scenes through the OpenGL renderer into a real window, reads the frame back
 * and checks colours at chosen pixels. The fixture opens the window first and then creates the
 * renderer, and a test that gets that far fills a Frame, renders it and samples the Image read
 * back. The sample points follow from the camera's view and the place of the cube, so changing the
 * window size, camera or cube means working them out again.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "render/MeshBuilder.h"
#include "render/Window.h"
#include "render/gl/GLRenderer.h"

namespace render {
namespace {

using engine::Color;

// Needs a display (run under xvfb-run); skipped without one.
class GLRenderTest : public ::testing::Test {
protected:
    // Declared before the renderer because members are destroyed in reverse order: the renderer
    // goes while the window still exists.
    std::unique_ptr<Window> window;
    std::unique_ptr<gl::GLRenderer> renderer;

    void SetUp() override {
        // A skip here, like a failed ASSERT below, keeps the test body from running, so the tests
        // may use window and renderer without checking them.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        WindowDef def;
        def.width = 90;
        def.height = 160;
        def.vsync = false;
        window = Window::Open(def);
        ASSERT_TRUE(window) << "a display is set but no GL 3.3 window opened";
        renderer = gl::GLRenderer::Create();
        ASSERT_TRUE(renderer);
    }
};

::testing::AssertionResult Near(const uint8_t* pixel, const Color& expected, int tolerance = 12) {
    // The cast truncates, so adding 0.5 rounds to the nearest level: a blue of 0.85 is 216.75 and
    // becomes 217, not 216.
    int want[3] = {static_cast<int>(expected.r * 255 + 0.5f), static_cast<int>(expected.g * 255 + 0.5f),
                   static_cast<int>(expected.b * 255 + 0.5f)};
    for (int i = 0; i < 3; ++i)
        if (std::abs(pixel[i] - want[i]) > tolerance)
            return ::testing::AssertionFailure() << "pixel (" << int(pixel[0]) << ", " << int(pixel[1]) << ", "
                                                 << int(pixel[2]) << ") is not near " << expected.ToHex();
    return ::testing::AssertionSuccess();
}

TEST_F(GLRenderTest, RedCubeOnBlueGradientReadsBackUpright) {
    RenderWorld world;
    Camera camera;
    camera.position = {0, 0, -10};
    camera.orthographicSize = 2;
    RendererId cube = world.CreateRenderer(std::make_shared<const Mesh>(MeshBuilder::Box()),
                                           Material::Create({1, 0, 0}, false));
    // Right of centre, so a mirrored image would show it on the left.
    world.SetMatrix(cube, engine::Matrix4x4::TRS({0.5f, 0, 0}, engine::Quaternion::identity(), {1, 1, 1}));
    const Color bottom{0, 0, 0.4f}, top{0.2f, 0.4f, 1.0f};
    GradientBackground background(bottom, top);
    DrawList2D overlay;
    Quad2D badge;
    badge.rect = {2, 2, 20, 20};
    badge.color = {0, 1, 0};
    overlay.AddQuad(badge);

    Frame frame;
    frame.world = &world;
    frame.camera = &camera;
    frame.background = &background;
    frame.overlay = &overlay;
    // Sample points are taken from the size the window reports, not from the 90 by 160 asked for.
    int w = window->drawableWidth(), h = window->drawableHeight();
    renderer->Render(frame, w, h);
    window->SwapBuffers();

    Image image;
    ASSERT_TRUE(renderer->ReadLastFrame(image));
    ASSERT_EQ(image.width, w);
    ASSERT_EQ(image.height, h);
    EXPECT_TRUE(world.IsVisible(cube));
    // One call each for the background, the cube and the overlay.
    EXPECT_EQ(renderer->lastFrame().drawCalls, 3u);

    // The cube spans x in [0, 1]; the view shows 1.125 on each side of the centre.
    int cubeX = static_cast<int>(w * (0.5f + 0.5f / (2.0f * camera.aspect) / 2.0f));
    // At 90 pixels wide and an aspect of 0.5625, x = 0.5 falls at 0.722 of the width, about pixel
    // 65: the middle of the cube's face.
    EXPECT_TRUE(Near(image.Pixel(cubeX, h / 2), {1, 0, 0}));
    // Pixel 34 of 90 is x = -0.275 or so, which a mirrored cube spanning -1 to 0 would cover.
    EXPECT_FALSE(Near(image.Pixel(w / 2 - w / 8, h / 2), {1, 0, 0})) << "cube drawn mirrored";
    // Rows run from the top: the first is the gradient's top colour, the last its bottom.
    EXPECT_TRUE(Near(image.Pixel(w - 1, 0), top, 16));
    EXPECT_TRUE(Near(image.Pixel(w - 1, h - 1), bottom, 16));
    // A quarter down from the top is three quarters of the way up, hence 0.75 from bottom to top.
    EXPECT_TRUE(Near(image.Pixel(w - 1, h / 4), Color::Lerp(bottom, top, 0.75f), 16));
    // The overlay's origin is the bottom left.
    EXPECT_TRUE(Near(image.Pixel(10, h - 10), {0, 1, 0}));
}

TEST_F(GLRenderTest, LitCubeFacesReadAsDifferentShades) {
    RenderWorld world;
    Camera camera;
    camera.position = {0, 6, -10};
    camera.rotation = engine::Quaternion::Euler(30, -35, 0);
    camera.orthographicSize = 1.5f;
    // Needs the rotation set above, since forward() follows it. Backing off along the view
    // direction keeps the cube in the centre of the picture.
    camera.position = engine::Vector3{0, 0, 0} - camera.forward() * 10;
    RendererId cube = world.CreateRenderer(std::make_shared<const Mesh>(MeshBuilder::Box()),
                                           Material::Create({0.9f, 0.9f, 0.9f}));
    world.SetMatrix(cube, engine::Matrix4x4::identity());
    Frame frame;
    frame.world = &world;
    frame.camera = &camera;
    int w = window->drawableWidth(), h = window->drawableHeight();
    renderer->Render(frame, w, h);
    Image image;
    ASSERT_TRUE(renderer->ReadLastFrame(image));
    // Top face above the centre, the two side faces below left and right.
    int topFace = image.Pixel(w / 2, h / 2 - h / 10)[0];
    // The material is grey, so one channel is enough to compare shades.
    int leftFace = image.Pixel(w / 2 - w / 6, h / 2 + h / 12)[0];
    int rightFace = image.Pixel(w / 2 + w / 6, h / 2 + h / 12)[0];
    EXPECT_GT(std::abs(topFace - leftFace), 10);
    EXPECT_GT(std::abs(topFace - rightFace), 10);
    EXPECT_GT(std::abs(leftFace - rightFace), 10);
}

}  // namespace
}  // namespace render
