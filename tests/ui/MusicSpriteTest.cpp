#include <gtest/gtest.h>

#include "render/Texture.h"
#include "render/ui/Icons.h"
#include "ui/screens/MenuSettingsButton.h"

namespace {

// The "off" picture starts from the "on" one; striking it must leave the "on" picture
// as the note is drawn, and the two must stay separate textures for the GL cache.
TEST(MusicSpriteTest, TheOffPictureIsTheNoteStruckThroughOnATextureOfItsOwn) {
    const render::TexturePtr on = MusicOnSprite();
    const render::TexturePtr off = MusicOffSprite();
    const render::TexturePtr drawn = uikit::Icons::Rasterise(uikit::Icon::MusicNote, on->width());

    EXPECT_EQ(on->pixels(), drawn->pixels()) << "the strike reached the \"on\" picture";
    ASSERT_NE(off, on);
    EXPECT_NE(off->id(), on->id());
    ASSERT_EQ(off->width(), on->width());
    ASSERT_EQ(off->height(), on->height());
    const int size = on->width();
    // The bar runs from the upper left to the lower right; the corners off it keep the note.
    const int middle = size / 2;
    EXPECT_EQ(off->GetPixel(middle, middle).a, 1.0f) << "no bar across the middle";
    EXPECT_EQ(off->GetPixel(middle, middle).r, 1.0f);
    for (int corner : {0, size - 1}) {
        EXPECT_EQ(off->GetPixel(corner, corner), on->GetPixel(corner, corner)) << "corner " << corner;
    }
}

}  // namespace
