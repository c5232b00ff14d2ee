/*
 * Checks how a 2D draw list groups its quads into batches and what a renderer counts when given
 * the list as an overlay. Quads keep the order they were added in, and a new batch starts whenever
 * the texture or the current clip differs from the previous quad's. Rect's intersection and
 * containment rules, on which clipping rests, are tested at the end.
 */
#include <gtest/gtest.h>

#include "render/DrawList2D.h"
#include "render/Renderer.h"

namespace render {
namespace {

Quad2D Panel(float x, const TexturePtr& texture = nullptr) {
    Quad2D q;
    q.rect = {x, 10, 50, 20};
    q.texture = texture;
    q.shape = SpriteShape::RoundedRect;
    q.cornerRadius = 6;
    return q;
}

TEST(DrawList2D, BatchesRunsOfTheSameTextureAndClip) {
    // Four bytes for each of the 2 x 2 pixels make 16.
    auto glyphs = std::make_shared<Texture>(2, 2, std::vector<uint8_t>(16, 255));
    DrawList2D list;
    list.AddQuad(Panel(0));
    list.AddQuad(Panel(10));                  // joins: flat colour, no clip
    list.AddQuad(Panel(20, glyphs));          // texture changes
    list.AddImage(glyphs, {30, 0}, {1, 1, 1}); // same texture
    list.PushClip({0, 0, 100, 100});
    list.AddQuad(Panel(40, glyphs));          // clip changes
    list.PushClip({50, 50, 100, 100});
    // This panel spans y 10 to 30 and the clip starts at y 50, yet it keeps its batch: grouping
    // looks at state, not at what would show.
    list.AddQuad(Panel(50, glyphs));          // nested clip changes again
    list.PopClip();
    // Texture and clip equal those of the panel at 40, but the two are not merged, as that would
    // change the drawing order.
    list.AddQuad(Panel(60, glyphs));          // back to the outer clip
    list.PopClip();
    list.AddQuad({});                         // empty rectangles are dropped

    auto batches = list.Batches();
    // Must stop the test on failure, since counts has just five entries.
    ASSERT_EQ(batches.size(), 5u);
    uint32_t counts[] = {2, 2, 1, 1, 1};
    for (size_t i = 0; i < batches.size(); ++i) EXPECT_EQ(batches[i].count, counts[i]) << "batch " << i;
    EXPECT_EQ(batches[0].texture, nullptr);
    EXPECT_EQ(batches[1].texture, glyphs.get());
    EXPECT_FALSE(batches[1].clip);
    EXPECT_EQ(*batches[3].clip, (Rect{50, 50, 50, 50})) << "nested clips intersect";
    EXPECT_EQ(*batches[4].clip, (Rect{0, 0, 100, 100}));
    EXPECT_EQ(list.quads().size(), 7u);
    EXPECT_EQ(list.quads()[3].rect.width, 2.0f) << "images keep their pixel size";

    NullRenderer renderer;
    Frame frame;
    frame.overlay = &list;
    renderer.Render(frame, 200, 200);
    EXPECT_EQ(renderer.lastFrame().drawCalls, 5u);
    EXPECT_EQ(renderer.lastFrame().overlayQuads, 7u);
}

TEST(Rect, IntersectionOfDisjointRectsIsEmpty) {
    // Subtracting the edges directly would give a width of 10 - 20 = -10; the result has to be
    // held at zero.
    Rect r = Rect::Intersection({0, 0, 10, 10}, {20, 20, 5, 5});
    EXPECT_EQ(r.width, 0);
    EXPECT_EQ(r.height, 0);
    // The lower edges belong to a rectangle and the upper ones do not, so adjoining rectangles
    // never both claim a point.
    EXPECT_TRUE((Rect{0, 0, 10, 10}).Contains({9.5f, 0}));
    EXPECT_FALSE((Rect{0, 0, 10, 10}).Contains({10, 5}));
}

}  // namespace
}  // namespace render
