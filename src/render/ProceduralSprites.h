#pragma once

#include "render/Texture.h"

namespace render {

// Textures for sprites drawn in the world (the overlay cuts its shapes in the
// shader instead): white with an anti-aliased alpha edge, tinted by the material.
namespace ProceduralSprites {

TexturePtr RoundedRect(int width, int height, float cornerRadius);
TexturePtr Circle(int diameter);
// White in the middle fading to clear at the rim; soft shadows and glows.
TexturePtr SoftDisc(int diameter);

}  // namespace ProceduralSprites
}  // namespace render
