/*
 * Checks text measuring, rasterising to cached textures and placing a run in a draw list. Measure
 * and Rasterise must agree on size, because layout relies on the first and drawing on the second.
 * Most tests share the default font; those on the cache limit and on a missing file make their
 * own.
 */
#include <gtest/gtest.h>

#include "render/Font.h"
#include "render/TextDrawing.h"

namespace render {
namespace {

TEST(Font, WidthGrowsWithLengthAndSizeAndBoldness) {
    Font& font = Font::Default();
    // A font that failed to load measures everything as zero wide, so the comparisons below would
    // mean nothing.
    ASSERT_TRUE(font.ok());
    TextSize shortRun = font.Measure("Score", 24);
    TextSize longRun = font.Measure("Score 12345", 24);
    TextSize bigger = font.Measure("Score", 48);
    TextSize bold = font.Measure("Score", 24, FontStyle::Bold);
    EXPECT_GT(shortRun.width, 0);
    EXPECT_GT(longRun.width, shortRun.width);
    // Doubling the size need not double the width exactly, so half as much again is enough.
    EXPECT_GT(bigger.width, shortRun.width * 3 / 2);
    EXPECT_GT(bigger.height, shortRun.height * 3 / 2);
    EXPECT_GT(bold.width, shortRun.width);
    EXPECT_EQ(font.Measure("", 24).width, 0);
    // Empty text has no width but keeps the height of a line.
    EXPECT_EQ(font.Measure("", 24).height, font.LineHeight(24));
}

TEST(Font, RasterisedRunsMatchTheirMeasureAndAreCached) {
    Font& font = Font::Default();
    TexturePtr run = font.Rasterise("Hi ✓", 32);
    ASSERT_TRUE(run);
    TextSize size = font.Measure("Hi ✓", 32);
    EXPECT_EQ(run->width(), size.width);
    EXPECT_EQ(run->height(), size.height);
    int covered = 0;
    for (int y = 0; y < run->height(); ++y)
        for (int x = 0; x < run->width(); ++x) covered += run->GetPixel(x, y).a > 0.5f ? 1 : 0;
    EXPECT_GT(covered, 20) << "glyph coverage lives in alpha";
    // The upper limit catches a texture that is opaque all over, which would pass the check above.
    EXPECT_LT(covered, run->width() * run->height() / 2);

    // Compares pointers: the same text, size and style must give back the very same texture, and a
    // change in any of them another one.
    EXPECT_EQ(font.Rasterise("Hi ✓", 32), run);
    EXPECT_NE(font.Rasterise("Hi ✓", 33), run);
    EXPECT_NE(font.Rasterise("Hi ✓", 32, FontStyle::Bold), run);
    EXPECT_EQ(font.Rasterise("", 32), nullptr);
}

TEST(Font, AddTextSitsTheRunOnItsBaseline) {
    Font& font = Font::Default();
    DrawList2D list;
    float advance = AddText(list, font, "Level 7", 20, FontStyle::Regular, {10, 100}, {1, 0, 0});
    ASSERT_EQ(list.quads().size(), 1u);
    const Quad2D& quad = list.quads().front();
    EXPECT_EQ(advance, quad.rect.width);
    EXPECT_EQ(quad.rect.x, 10);
    // Here y grows upwards and the given point is the left end of the baseline, so the top edge
    // lies one ascent above 100.
    EXPECT_EQ(quad.rect.yMax(), 100 + font.Ascent(20));
    EXPECT_LT(quad.rect.y, 100) << "descenders hang below the baseline";
    EXPECT_EQ(quad.color, engine::Color(1, 0, 0));
    EXPECT_EQ(AddText(list, font, "", 20, FontStyle::Regular, {0, 0}, {1, 1, 1}), 0.0f);
    EXPECT_EQ(list.quads().size(), 1u);
}

TEST(Font, CacheStaysBounded) {
    // A font of its own starts with an empty cache and leaves the shared one alone.
    Font font(TURNSTACK_TEST_FONT, TURNSTACK_TEST_FONT);
    for (size_t i = 0; i < Font::kMaxCachedRuns + 20; ++i) font.Rasterise(std::to_string(i), 12);
    // Each number is a new run and 20 more than the limit go in. Demanding the exact limit also
    // rules out a cache that empties itself when full.
    EXPECT_EQ(font.cachedRuns(), Font::kMaxCachedRuns);
}

TEST(Font, MissingFileAnswersEmptySizes) {
    // Construction must not fail on a bad path; ok() reports it, and later calls answer with zero
    // width or null.
    Font font("/nonexistent/font.ttf", "/nonexistent/font.ttf");
    EXPECT_FALSE(font.ok());
    EXPECT_EQ(font.Measure("abc", 20).width, 0);
    EXPECT_EQ(font.Rasterise("abc", 20), nullptr);
}

}  // namespace
}  // namespace render
