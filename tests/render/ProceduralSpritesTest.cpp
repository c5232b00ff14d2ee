/*
 * Samples single pixels of generated sprites to check their size and their alpha inside, outside
 * and along the edge.
 */
#include <gtest/gtest.h>

#include "render/ProceduralSprites.h"

namespace render {
namespace {

TEST(ProceduralSprites, ShapesAreOpaqueInsideClearOutsideAndSoftOnTheEdge) {
    TexturePtr panel = ProceduralSprites::RoundedRect(64, 32, 10);
    EXPECT_EQ(panel->width(), 64);
    EXPECT_EQ(panel->height(), 32);
    EXPECT_EQ(panel->GetPixel(32, 16).a, 1.0f);
    EXPECT_EQ(panel->GetPixel(0, 0).a, 0.0f) << "rounded corner is cut away";
    EXPECT_EQ(panel->GetPixel(32, 0).a, 1.0f) << "straight edge is kept";

    TexturePtr disc = ProceduralSprites::Circle(33);
    EXPECT_EQ(disc->GetPixel(16, 16).a, 1.0f);
    // Pixel (2, 2) lies 14 * 1.41 = 19.8 from the centre (16, 16), beyond half the width of 33.
    EXPECT_EQ(disc->GetPixel(2, 2).a, 0.0f);
    // Row 26 cuts the rim at a slant, so at least one pixel there should be partly covered.
    bool partial = false;
    for (int x = 0; x < 33; ++x) {
        float a = disc->GetPixel(x, 16 + 10).a;
        partial |= a > 0.05f && a < 0.95f;
    }
    EXPECT_TRUE(partial) << "edges are anti-aliased";

    TexturePtr glow = ProceduralSprites::SoftDisc(32);
    EXPECT_GT(glow->GetPixel(16, 16).a, 0.9f);
    EXPECT_GT(glow->GetPixel(16, 16).a, glow->GetPixel(24, 16).a);
    EXPECT_EQ(glow->GetPixel(0, 0).a, 0.0f);
}

}  // namespace
}  // namespace render
