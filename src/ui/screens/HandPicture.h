#pragma once

#include "render/Texture.h"

// The tutorial's pointing hand: white with a dark outline, readable over any theme,
// the fingertip at (0.42, 0.95) of the square picture, 192 pixels a side.
render::TexturePtr RasteriseHandPicture();
