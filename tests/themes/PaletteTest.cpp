/*
 * Checks how the stored palette index selects colours and how those colours reach the screen. One
 * index is shared by all themes and only grows; a pack reduces it by its own palette count when a
 * colour is asked for. Palette helpers then copy the active pack's colours onto their UI images,
 * and the gradient background writes its two colours into a small texture. Test palettes are
 * numbered from 1, while the index counts from 0.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "render/ui/Image.h"
#include "render/ui/UIObjects.h"
#include "storage/DataStorage.h"
#include "themes/GradientBackground.h"
#include "themes/PaletteHelper.h"
#include "themes/ThemeWorld.h"

namespace {

using engine::Color;
using Zentro::DataStorage;

class PaletteTest : public ThemeWorld {
protected:
    // The four colours differ from each other and between numbers, so a mixed-up role or a wrong
    // palette fails the comparison. Number 2, for example, gives v = 0.2 and a button colour of
    // (0, 0.2, 0, 1).
    static ShapePack::Palette PaletteNumber(int n) {
        const float v = 0.1f * static_cast<float>(n);
        return {Color{v, 0, 0, 1}, Color{0, v, 0, 1}, Color{0, 0, v, 1}, Color{v, v, 0, 1}};
    }
    static ThemeEntry WithPalettes(const std::string& name, int count) {
        ThemeEntry entry = Entry(name);
        entry.palettes.clear();
        for (int i = 0; i < count; ++i) entry.palettes.push_back(PaletteNumber(i + 1));
        return entry;
    }
};

TEST_F(PaletteTest, EveryPackReducesTheSharedIndexByItsOwnPaletteCount) {
    ThemeManager* manager = MakeManager({WithPalettes("Two", 2), WithPalettes("Three", 3)});
    DataStorage::SetInt(ShapePack::KEY_PALETTE, 5, false);
    struct Case {
        int pack;
        int expectedPalette;
    };
    // Index 5 gives 5 % 2 = 1 in the first pack, which is palette number 2, and 5 % 3 = 2 in the
    // second, which is number 3.
    for (Case c : {Case{0, 2}, Case{1, 3}}) {
        const ShapePack* pack = manager->packs[c.pack];
        const ShapePack::Palette expected = PaletteNumber(c.expectedPalette);
        EXPECT_EQ(pack->colorInterface(), expected.colorInterface) << pack->objectName();
        EXPECT_EQ(pack->colorButton(), expected.colorButton);
        EXPECT_EQ(pack->colorBackgroundTop(), expected.colorBackgroundTop);
        EXPECT_EQ(pack->colorBackgroundBottom(), expected.colorBackgroundBottom);
    }
}

TEST_F(PaletteTest, NextPaletteGrowsTheStoredIndexWhichTheNextRunReadsBack) {
    DataStorage::SetInt(ShapePack::KEY_PALETTE, 3, false);
    EXPECT_EQ(ShapePack::paletteIndex(), 3);
    ShapePack::NextPalette();
    ShapePack::NextPalette();
    EXPECT_EQ(ShapePack::paletteIndex(), 5);

    Restart();
    // The index is also held in a static, which could answer 5 by itself. Setting it to -1 forces
    // the next read to come from storage.
    ShapePack::mPaletteIndex = -1;
    EXPECT_EQ(ShapePack::paletteIndex(), 5) << "the advance was not saved at once";
}

TEST_F(PaletteTest, PaletteUsersTakeTheActiveThemesColoursAndTheirOwnAlpha) {
    MakeManager({WithPalettes("Only", 2)});
    auto* canvas = uikit::CreateCanvas();
    auto* mainImage = uikit::CreateUIObject("Main", canvas->GetComponent<uikit::RectTransform>())
                          ->gameObject()
                          ->AddComponent<uikit::Image>();
    auto* buttonObject = uikit::CreateUIObject("Button", canvas->GetComponent<uikit::RectTransform>())->gameObject();
    auto* buttonImage = buttonObject->AddComponent<uikit::Image>();
    // The colour type is left at its default, which takes the interface colour.
    auto* main = mainImage->gameObject()->AddComponent<PaletteHelper>();
    main->alpha = 0.5f;
    auto* button = buttonObject->AddComponent<PaletteHelper>();
    button->colorTypes = PaletteHelper::ColorTypes::Button;
    // A helper with no graphic beside it must come through the update unharmed, and it still
    // counts among the three registered helpers.
    auto* bare = engine::GameObject::Create("NoGraphic")->AddComponent<PaletteHelper>();
    (void)bare;

    ShapePack::NextPalette();
    PaletteHelper::ApplyAllPalettes();
    RunFrames(2);

    const ShapePack::Palette second = PaletteNumber(2);
    // Alpha is replaced by 1 for this comparison because it comes from the helper, not the
    // palette; the next check covers it.
    EXPECT_EQ(Color(mainImage->color.r, mainImage->color.g, mainImage->color.b, 1), second.colorInterface);
    EXPECT_NEAR(mainImage->color.a, 0.5f, 1e-4f);
    EXPECT_EQ(buttonImage->color, second.colorButton);
    EXPECT_EQ(PaletteHelper::helpers.size(), 3u);
    engine::DestroyImmediate(buttonObject);
    // Destroying the object must unregister its helper at once, with no tick in between, or a
    // later palette update would reach a dead component.
    EXPECT_EQ(PaletteHelper::helpers.size(), 2u);
}

TEST_F(PaletteTest, GradientBackgroundPutsBottomBelowTopAndPublishesItsSprite) {
    auto* background = engine::GameObject::Create("Background")->AddComponent<GradientBackground>();
    // Row 0 is the bottom of the texture and row 1 the top. Both are filled as soon as the
    // component is added, before any tick.
    EXPECT_EQ(background->backgroundTexture->GetPixel(0, 1), (Color{0, 0, 1, 1})) << "default top";
    EXPECT_EQ(background->backgroundTexture->GetPixel(0, 0), Color::white()) << "default bottom";

    background->topColor = Color{1, 0, 0, 1};
    background->bottomColor = Color{0, 1, 0, 1};
    background->UpdateColors();
    EXPECT_EQ(background->backgroundTexture->GetPixel(0, 1), (Color{1, 0, 0, 1}));
    EXPECT_EQ(background->backgroundTexture->GetPixel(0, 0), (Color{0, 1, 0, 1}));
    EXPECT_EQ(GradientBackground::backgroundSprite, background->backgroundTexture);
    EXPECT_EQ(background->backgroundTexture->width(), 1);
    EXPECT_EQ(background->backgroundTexture->height(), 2);
}

}  // namespace
