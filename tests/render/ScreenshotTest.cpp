/*
 * Writes small pictures as PNG files and reads them back, both through libpng and through ReadPng,
 * and checks that bad input or a renderer without a picture ends in failure. Files go to a
 * temporary directory made before each test and deleted after it.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "render/Renderer.h"
#include "render/Screenshot.h"

namespace render {
namespace {

namespace fs = std::filesystem;

class ScreenshotTest : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("render_png_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

// Decodes with libpng directly, so the round trip does not trust ReadPng alone.
Image DecodeWithLibpng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Image out;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    // The format must be set between the two read calls, as both PNG_IMAGE_SIZE and the final read
    // go by it.
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // A failed read empties the result, so half-filled pixels cannot reach the comparison.
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) out = {};
    return out;
}

TEST_F(ScreenshotTest, WrittenPixelsReadBackTopRowFirst) {
    const int w = 7, h = 5;
    std::vector<uint8_t> pixels(w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Values vary by column, row and channel, so a flip or a swap shows: pixel (2, 1)
            // holds 60, 50, 30, 253. None exceeds a byte.
            uint8_t* p = &pixels[(y * w + x) * 4];
            p[0] = static_cast<uint8_t>(x * 30);
            p[1] = static_cast<uint8_t>(y * 50);
            p[2] = static_cast<uint8_t>((x + y) * 10);
            p[3] = static_cast<uint8_t>(255 - x);
        }
    std::string path = (dir / "shot.png").string();
    ASSERT_TRUE(Screenshot::WritePng(path, w, h, pixels));

    Image decoded = DecodeWithLibpng(path);
    EXPECT_EQ(decoded.width, w);
    EXPECT_EQ(decoded.height, h);
    EXPECT_EQ(decoded.rgba, pixels);

    Image read;
    ASSERT_TRUE(Screenshot::ReadPng(path, read));
    EXPECT_EQ(read.rgba, pixels);
    EXPECT_EQ(read.Pixel(0, h - 1)[1], (h - 1) * 50) << "last row is the bottom of the picture";
}

TEST_F(ScreenshotTest, BadInputsFailWithoutWritingOrReading) {
    std::vector<uint8_t> tooShort(10);
    // A 4 by 4 picture needs 64 bytes, not 10.
    EXPECT_FALSE(Screenshot::WritePng((dir / "short.png").string(), 4, 4, tooShort));
    EXPECT_FALSE(fs::exists(dir / "short.png"));
    // The parent directory does not exist, and WritePng is expected to fail, not create it.
    EXPECT_FALSE(Screenshot::WritePng((dir / "missing" / "x.png").string(), 1, 1, {0, 0, 0, 255}));

    Image image;
    EXPECT_FALSE(Screenshot::ReadPng((dir / "absent.png").string(), image));
    std::ofstream((dir / "junk.png").string()) << "not a png at all";
    EXPECT_FALSE(Screenshot::ReadPng((dir / "junk.png").string(), image));
    EXPECT_EQ(image.width, 0);
}

TEST_F(ScreenshotTest, NullBackEndHasNoFrameToWrite) {
    NullRenderer renderer;
    Frame frame;
    renderer.Render(frame, 100, 100);
    EXPECT_FALSE(renderer.WriteScreenshot((dir / "headless.png").string()));
    EXPECT_FALSE(fs::exists(dir / "headless.png"));
}

}  // namespace
}  // namespace render
