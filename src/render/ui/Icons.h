#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "render/DrawList2D.h"
#include "render/Texture.h"

namespace uikit {

enum class Icon { Play, Pause, Gear, Close, Check, ArrowLeft, ArrowRight, Star, Trophy, MusicNote, Speaker, Crown, Chest };

// One shape of an icon in the unit square (y up). Icons are unions of these, so they
// need no cut-outs and draw in one colour.
struct IconShape {
    enum class Kind { Box, Disc, Polygon, Ring };
    Kind kind = Kind::Box;
    render::Rect box;                       // Box
    float cornerRadius = 0;                 // Box, in unit lengths
    engine::Vector2 center;                 // Disc, Ring
    float radius = 0;                       // Disc, Ring (outer)
    float innerRadius = 0;                  // Ring
    float clipMinX = -1;                    // Ring: only the part right of this x
    std::vector<engine::Vector2> points;    // Polygon: convex, either winding
};

// Vector icons drawn from quads, discs and scanned strips, clean at 64 px.
namespace Icons {

const std::vector<IconShape>& Shapes(Icon icon);
// Adds the icon fitted into rect (centred square) to the list.
void Add(render::DrawList2D& list, Icon icon, const render::Rect& rect, const engine::Color& color);
// The icon as a texture (white shapes, anti-aliased alpha), for sprites in the world.
render::TexturePtr Rasterise(Icon icon, int sizePixels, const engine::Color& color = engine::Color::white());
// Whether a point of the unit square lies in the icon; the rasteriser's test.
bool Covers(Icon icon, engine::Vector2 unitPoint);

}  // namespace Icons
}  // namespace uikit
