#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "gameplay/Shape.h"
#include "render/GradientBackground.h"
#include "render/RenderWorld.h"
#include "render/Window.h"
#include "render/gl/GLRenderer.h"
#include "themes/BrickMeshes.h"

namespace {

using engine::Color;
using engine::Quaternion;
using engine::Vector3;

// One brick of the drawn scene: where it sits, how it is turned and its flags.
struct PlacedBrick {
    Vector3 position;
    float yaw;
    bool top, bottom, left, right;
    int color;
};

// Draws bricks with the GL back end; needs a display (run under xvfb-run).
class BrickLookTest : public ::testing::Test {
protected:
    std::unique_ptr<render::Window> window;
    std::unique_ptr<render::gl::GLRenderer> renderer;
    render::RenderWorld world;
    render::Camera camera;
    std::vector<render::MaterialPtr> materials{render::Material::Create({0.91f, 0.33f, 0.31f}),
                                               render::Material::Create({0.96f, 0.77f, 0.27f}),
                                               render::Material::Create({0.24f, 0.56f, 0.87f})};

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        render::WindowDef def;
        def.width = 360;
        def.height = 640;
        def.vsync = false;
        window = render::Window::Open(def);
        ASSERT_TRUE(window) << "a display is set but no GL 3.3 window opened";
        renderer = render::gl::GLRenderer::Create();
        ASSERT_TRUE(renderer);
        camera.rotation = Quaternion::Euler(28.0f, 20.0f, 0.0f);
        camera.position = Vector3{0.0f, 0.15f, 0.0f} - camera.forward() * 3.0f;
        camera.orthographicSize = 0.55f;
    }

    void Place(const PlacedBrick& brick) {
        const BrickMeshes& meshes = BrickMeshes::ForBevel(0.03f);
        const engine::Matrix4x4 pose =
            engine::Matrix4x4::TRS(brick.position, Quaternion::Euler(0, brick.yaw, 0), Vector3::one());
        const render::MaterialPtr& material = materials[brick.color];
        world.SetMatrix(world.CreateRenderer(meshes.body, material), pose);
        const auto& pieces = Shape::BorderPieces();
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (!Shape::PieceShown(pieces[i], brick.top, brick.bottom, brick.left, brick.right)) continue;
            world.SetMatrix(world.CreateRenderer(meshes.pieces[i], material), pose);
        }
    }

    render::Image Draw() {
        render::GradientBackground background({0.85f, 0.9f, 1.0f}, {0.35f, 0.5f, 0.8f});
        render::Frame frame;
        frame.world = &world;
        frame.camera = &camera;
        frame.background = &background;
        renderer->Render(frame, window->drawableWidth(), window->drawableHeight());
        window->SwapBuffers();
        render::Image image;
        EXPECT_TRUE(renderer->ReadLastFrame(image));
        if (const char* path = std::getenv("THEMES_LOOK_PNG")) render::Screenshot::WritePng(path, image);
        return image;
    }

    // The image is stored top row first; screen points count from the bottom.
    Color At(const render::Image& image, const Vector3& worldPoint) const {
        Vector3 pixel = camera.WorldToScreenPoint(
            worldPoint, {static_cast<float>(image.width), static_cast<float>(image.height)});
        const uint8_t* p = image.Pixel(static_cast<int>(pixel.x), image.height - 1 - static_cast<int>(pixel.y));
        return Color::FromBytes(p[0], p[1], p[2]);
    }
};

float Difference(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// A domino in the front row (the two bricks joined by their left/right flags) with a
// separate single brick on top of it: the front face must run unbroken across the
// domino's seam, while the seam to the other figure shows the bevel groove.
TEST_F(BrickLookTest, FigureSeamsCloseAndFigureEdgesStayOutlined) {
    Place({{-0.1f, 0.0f, -0.1f}, 0.0f, false, false, false, true, 0});
    Place({{0.1f, 0.0f, -0.1f}, 270.0f, false, false, true, false, 0});
    Place({{-0.1f, 0.2f, -0.1f}, 0.0f, false, false, false, false, 2});
    // A column of two beside the single, behind them a full square layer.
    Place({{0.1f, 0.2f, -0.1f}, 270.0f, true, false, false, false, 1});
    Place({{0.1f, 0.4f, -0.1f}, 270.0f, false, true, false, false, 1});
    Place({{-0.1f, 0.0f, 0.1f}, 90.0f, false, false, true, true, 2});
    Place({{0.1f, 0.0f, 0.1f}, 180.0f, false, false, true, true, 2});
    render::Image image = Draw();

    const Vector3 frontFace{-0.05f, -0.02f, -0.2f};
    const Vector3 dominoSeam{0.0f, -0.02f, -0.2f};
    const Vector3 grooveToSingle{-0.05f, 0.1f, -0.2f};
    const Color face = At(image, frontFace);
    ASSERT_TRUE(face.r > face.g + 0.2f && face.r > face.b + 0.2f) << "the domino is not drawn there: " << face.ToHex();
    EXPECT_LT(Difference(At(image, dominoSeam), At(image, frontFace)), 0.06f)
        << "the seam inside the domino still shows";
    EXPECT_GT(Difference(At(image, grooveToSingle), At(image, frontFace)), 0.06f)
        << "no groove between two figures";
}

}  // namespace
