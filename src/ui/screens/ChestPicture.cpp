/*
 * Builds a chest out of flat coloured shapes and recolours it in place. Create adds the component
 * and then the parts, back to front, and AddPart records for each image which ChestLook member
 * colours it. SetLook walks that record, so a new look changes colours only and no object is
 * rebuilt.
 */
#include "ui/screens/ChestPicture.h"

#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "render/ui/UIObjects.h"

using engine::Color;
using engine::Vector2;

std::vector<ChestLook> ChestPicture::DefaultLooks() {
    const Color gold = Color::FromBytes(255, 204, 77);
    const Color darkHole = Color::FromBytes(60, 34, 20);
    // Each entry follows the member order of ChestLook: body, bodyShade, lid, band, lock, keyhole.
    // Reordering the struct would silently shift the colours.
    return {
        // Oak with gold fittings.
        {Color::FromBytes(181, 108, 56), Color::FromBytes(140, 78, 38), Color::FromBytes(204, 127, 66),
         Color::FromBytes(250, 196, 72), gold, darkHole},
        // Royal blue with silver.
        {Color::FromBytes(66, 104, 201), Color::FromBytes(45, 73, 156), Color::FromBytes(88, 130, 230),
         Color::FromBytes(222, 230, 240), Color::FromBytes(240, 244, 250), Color::FromBytes(36, 44, 70)},
        // Ruby with gold.
        {Color::FromBytes(196, 56, 78), Color::FromBytes(150, 36, 58), Color::FromBytes(226, 82, 102),
         Color::FromBytes(255, 214, 102), gold, darkHole},
        // Emerald with bronze.
        {Color::FromBytes(46, 158, 110), Color::FromBytes(30, 116, 80), Color::FromBytes(70, 190, 134),
         Color::FromBytes(232, 168, 92), Color::FromBytes(246, 190, 110), Color::FromBytes(40, 48, 36)},
    };
}

ChestPicture* ChestPicture::Create(uikit::RectTransform* rect, const ChestLook& look) {
    ENGINE_ASSERT(rect != nullptr, "ChestPicture::Create needs the rectangle the chest is drawn in");
    auto* picture = rect->gameObject()->AddComponent<ChestPicture>();
    using S = render::SpriteShape;
    // Fractions of the picture's rectangle, (0,0) bottom left; later parts draw on top.
    picture->AddPart("Shadow", {0.08f, 0.0f}, {0.92f, 0.07f}, 12, S::RoundedRect, &ChestLook::keyhole);
    picture->AddPart("Body", {0.06f, 0.04f}, {0.94f, 0.56f}, 22, S::RoundedRect, &ChestLook::body);
    picture->AddPart("BodyShade", {0.06f, 0.04f}, {0.94f, 0.16f}, 18, S::RoundedRect, &ChestLook::bodyShade);
    // The lid starts at 0.52, below the body's top at 0.56, so no gap opens between them; the rim
    // drawn next, from 0.5 to 0.6, hides that overlap.
    picture->AddPart("Lid", {0.02f, 0.52f}, {0.98f, 0.9f}, 60, S::RoundedRect, &ChestLook::lid);
    picture->AddPart("LidRim", {0.02f, 0.5f}, {0.98f, 0.6f}, 14, S::RoundedRect, &ChestLook::bodyShade);
    picture->AddPart("BandLeft", {0.2f, 0.04f}, {0.3f, 0.9f}, 10, S::RoundedRect, &ChestLook::band);
    picture->AddPart("BandRight", {0.7f, 0.04f}, {0.8f, 0.9f}, 10, S::RoundedRect, &ChestLook::band);
    picture->AddPart("LockPlate", {0.4f, 0.36f}, {0.6f, 0.64f}, 16, S::RoundedRect, &ChestLook::lock);
    picture->AddPart("KeyholeTop", {0.47f, 0.48f}, {0.53f, 0.56f}, 0, S::Circle, &ChestLook::keyhole);
    // Slot and disc overlap from 0.48 to 0.51 and share one colour, so they read as a single
    // keyhole.
    picture->AddPart("KeyholeSlot", {0.485f, 0.41f}, {0.515f, 0.51f}, 3, S::RoundedRect, &ChestLook::keyhole);
    // AddPart sets no colour, so this has to come after the last one.
    picture->SetLook(look);
    return picture;
}

void ChestPicture::AddPart(const char* name, Vector2 min, Vector2 max, float corner, render::SpriteShape shape,
                           Color ChestLook::*colour) {
    uikit::RectTransform* rect = uikit::CreateUIObject(name, GetComponent<uikit::RectTransform>());
    // With a zero sizeDelta the part fills exactly its anchored share: in a picture 400 wide, Body
    // runs from 24 to 376. The corner radius is passed on unscaled.
    rect->SetAnchors(min, max);
    rect->sizeDelta = {0, 0};
    auto* image = rect->gameObject()->AddComponent<uikit::Image>();
    image->shape = shape;
    image->cornerRadius = corner;
    // The parts are decoration: a press on the chest belongs to whatever lies under it.
    image->raycastTarget = false;
    parts_.push_back({image, colour});
}

void ChestPicture::SetLook(const ChestLook& look) {
    look_ = look;
    for (const Part& part : parts_) {
        if (uikit::Image* image = part.image.get()) image->color = look.*part.colour;
    }
}
