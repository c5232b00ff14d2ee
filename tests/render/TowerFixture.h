/*
 * Builds a large tower of bricks in a world and turns it, as a load for the render tests. Build
 * creates the renderers brick by brick and Turn then places them, finding each through its
 * position in ids. Turn must get the world that Build filled, since the ids are that world's
 * handles.
 */
#pragma once

#include <vector>

#include "engine/math/Matrix4x4.h"
#include "render/MeshBuilder.h"
#include "render/RenderWorld.h"

namespace render::testing {

// Bricks stacked five wide and three deep, each drawn as a cube plus 29 thin
// outline pieces (21 bars, 8 corners) sharing the brick's material.
struct Tower {
    static constexpr int kPiecesPerBrick = 30;

    MeshPtr cube = std::make_shared<const Mesh>(MeshBuilder::Box());
    MeshPtr bar = std::make_shared<const Mesh>(MeshBuilder::Box({1.0f, 0.04f, 0.04f}));
    MeshPtr corner = std::make_shared<const Mesh>(MeshBuilder::Box({0.06f, 0.06f, 0.06f}));
    std::vector<MaterialPtr> materials{Material::Create({0.9f, 0.3f, 0.3f}), Material::Create({0.3f, 0.8f, 0.4f}),
                                       Material::Create({0.3f, 0.5f, 0.9f}), Material::Create({0.95f, 0.8f, 0.3f})};
    std::vector<RendererId> ids;
    std::vector<engine::Matrix4x4> pieceLocal;  // a brick's pieces relative to its centre

    Tower() {
        // The order here must match MeshOf: the cube at 0, bars at 1 to 21, corners at 22 to 29.
        pieceLocal.push_back({});
        for (int i = 0; i < 21; ++i) {
            // The remainder picks the bar's axis (x, y or z), and s and t pick one of the four
            // edges along it. For i = 10 the bar stands upright at (0.5, 0, 0.5). Twelve bars
            // cover the cube's edges; the other nine repeat some.
            float a = static_cast<float>(i % 3);
            float s = (i / 3) % 2 ? 0.5f : -0.5f, t = (i / 6) % 2 ? 0.5f : -0.5f;
            engine::Quaternion turn = a == 0 ? engine::Quaternion::identity()
                                    : a == 1 ? engine::Quaternion::Euler(0, 0, 90)
                                             : engine::Quaternion::Euler(0, 90, 0);
            engine::Vector3 offset = a == 0 ? engine::Vector3{0, s, t} : a == 1 ? engine::Vector3{s, 0, t}
                                                                                 : engine::Vector3{s, t, 0};
            pieceLocal.push_back(engine::Matrix4x4::TRS(offset, turn, engine::Vector3::one()));
        }
        for (int i = 0; i < 8; ++i) {
            // Each bit of i picks the side on one axis, so i = 5 gives (0.5, -0.5, 0.5).
            engine::Vector3 c{i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f};
            pieceLocal.push_back(engine::Matrix4x4::TRS(c, engine::Quaternion::identity(), engine::Vector3::one()));
        }
    }

    static engine::Vector3 BrickCentre(int brick) {
        // Brick 37 is at (0, 2.5, 0): column 2, level 2, middle row.
        return {static_cast<float>(brick % 5) - 2.0f, static_cast<float>(brick / 15) + 0.5f,
                static_cast<float>((brick / 5) % 3) - 1.0f};
    }

    MeshPtr MeshOf(int piece) const { return piece == 0 ? cube : piece <= 21 ? bar : corner; }

    void Build(RenderWorld& world, int bricks) {
        for (int b = 0; b < bricks; ++b) {
            const MaterialPtr& material = materials[b % materials.size()];
            for (int p = 0; p < kPiecesPerBrick; ++p) ids.push_back(world.CreateRenderer(MeshOf(p), material));
        }
        Turn(world, 0.0f);
    }

    // The whole tower turned about y: every renderer's matrix changes.
    void Turn(RenderWorld& world, float degrees) {
        // The angle is absolute, so repeating a call changes nothing.
        engine::Quaternion spin = engine::Quaternion::Euler(0, degrees, 0);
        int bricks = static_cast<int>(ids.size()) / kPiecesPerBrick;
        for (int b = 0; b < bricks; ++b) {
            // The spin both carries the centre around the y axis and turns the brick itself, so
            // the tower moves as one body.
            engine::Matrix4x4 brick = engine::Matrix4x4::TRS(spin * BrickCentre(b), spin, engine::Vector3::one());
            for (int p = 0; p < kPiecesPerBrick; ++p)
                world.SetMatrix(ids[b * kPiecesPerBrick + p], brick * pieceLocal[p]);
        }
    }
};

}  // namespace render::testing
