#pragma once

#include <array>

#include "gameplay/Shape.h"
#include "render/Mesh.h"

// The brick's bevelled cube and the pieces that fill its bevels where a neighbour of
// the same figure touches it: with every piece that its flags select, the bricks of a
// figure join into one body whose bevels outline only the figure's own edges.
//
// Brick frame: a cube of Brick::BRICK_SIZE centred on the origin; +y top, +x the
// right neighbour's side, +z the left neighbour's side, -x and -z face out of the
// tower. Each piece is one shared mesh in that frame, so a piece sits at the origin.
struct BrickMeshes {
    render::MeshPtr body;
    // In the order of Shape::BorderPieces().
    std::array<render::MeshPtr, Shape::kBorderPieceCount> pieces;

    // Shared per bevel size (in steps of 0.0001), for the rest of the process.
    static const BrickMeshes& ForBevel(float bevel);
    // Meshes of their own, shared with nothing.
    static BrickMeshes Build(float bevel);
};
