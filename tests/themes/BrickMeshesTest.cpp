#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "gameplay/Brick.h"
#include "gameplay/Shape.h"
#include "themes/BrickMeshes.h"
#include "themes/ThemeCatalog.h"

namespace {

using engine::Vector3;

constexpr float kBevel = 0.03f;
constexpr float kSize = Brick::BRICK_SIZE;

struct Flags {
    bool top, bottom, left, right;
};

// The drawn triangles' winding faces against their normals (the drawing layer's
// convention), so a closed mesh has a negative signed volume by the cross product.
float Volume(const render::Mesh& mesh) {
    const auto& p = mesh.positions();
    const auto& i = mesh.indices();
    double sum = 0;
    for (size_t t = 0; t + 2 < i.size(); t += 3)
        sum += Vector3::Dot(p[i[t]], Vector3::Cross(p[i[t + 1]], p[i[t + 2]]));
    return static_cast<float>(-sum / 6.0);
}

// Area of the faces lying on the cube's face with outward normal `side`.
float AreaOnSide(const render::Mesh& mesh, const Vector3& side) {
    const auto& p = mesh.positions();
    const auto& n = mesh.normals();
    const auto& i = mesh.indices();
    double area = 0;
    for (size_t t = 0; t + 2 < i.size(); t += 3) {
        bool onSide = true;
        for (int k = 0; k < 3; ++k)
            onSide &= std::fabs(Vector3::Dot(p[i[t + k]], side) - kSize * 0.5f) < 1e-5f &&
                      Vector3::Dot(n[i[t + k]], side) > 0.999f;
        if (onSide) area += Vector3::Cross(p[i[t + 1]] - p[i[t]], p[i[t + 2]] - p[i[t]]).magnitude() * 0.5;
    }
    return static_cast<float>(area);
}

std::vector<const render::Mesh*> Shown(const BrickMeshes& meshes, Flags f) {
    std::vector<const render::Mesh*> shown{meshes.body.get()};
    const auto& pieces = Shape::BorderPieces();
    for (size_t i = 0; i < pieces.size(); ++i)
        if (Shape::PieceShown(pieces[i], f.top, f.bottom, f.left, f.right)) shown.push_back(meshes.pieces[i].get());
    return shown;
}

float TotalVolume(const std::vector<const render::Mesh*>& meshes) {
    float sum = 0;
    for (const render::Mesh* mesh : meshes) sum += Volume(*mesh);
    return sum;
}

// Volumes of the bevel's parts: one edge's wedge between its corners, and what
// the bevels of a corner's three edges share.
const float kWedge = kBevel * kBevel * 0.5f * (kSize - 2 * kBevel) + 2 * std::pow(kBevel, 3.0f) / 12;
const float kPairJoint = std::pow(kBevel, 3.0f) / 12;
const float kTripleJoint = std::pow(kBevel, 3.0f) / 4;

TEST(BrickMeshesTest, EveryPieceIsAClosedOutwardSolid) {
    const BrickMeshes& meshes = BrickMeshes::ForBevel(kBevel);
    EXPECT_GT(Volume(*meshes.body), 0.0f);
    for (size_t i = 0; i < meshes.pieces.size(); ++i) {
        EXPECT_GT(Volume(*meshes.pieces[i]), 1e-8f) << "piece " << i << " is empty or inside out";
        const auto& p = meshes.pieces[i]->positions();
        const auto& n = meshes.pieces[i]->normals();
        const auto& idx = meshes.pieces[i]->indices();
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            Vector3 geometric = Vector3::Cross(p[idx[t + 1]] - p[idx[t]], p[idx[t + 2]] - p[idx[t]]);
            ASSERT_LT(Vector3::Dot(geometric, n[idx[t]]), 0.0f) << "piece " << i << " has a face wound outward";
        }
    }
}

TEST(BrickMeshesTest, BevelsFillWithoutOverlapOrGap) {
    const BrickMeshes& meshes = BrickMeshes::ForBevel(kBevel);
    const float cube = kSize * kSize * kSize;
    EXPECT_NEAR(TotalVolume(Shown(meshes, {false, false, false, false})), cube - 12 * kWedge - 8 * (3 * kPairJoint + kTripleJoint),
                1e-9f)
        << "the bare brick is not the cube less all its bevels";
    // With every flag only the edge facing out of the tower on both sides keeps its bevel.
    EXPECT_NEAR(TotalVolume(Shown(meshes, {true, true, true, true})), cube - kWedge - 2 * (2 * kPairJoint + kTripleJoint),
                1e-9f);
}

// The side a neighbour touches is flat up to its rim, except where an edge running
// into that side keeps its bevel (a corner triangle each): the groove of that edge
// passes the seam, as the figure's outline does.
TEST(BrickMeshesTest, ASideWithANeighbourIsFlatToItsRim) {
    const BrickMeshes& meshes = BrickMeshes::ForBevel(kBevel);
    struct Case {
        Flags flags;
        Vector3 side;
        int bevelledCorners;
    };
    const float full = kSize * kSize, corner = kBevel * kBevel * 0.5f;
    for (const Case& c : {Case{{true, false, false, false}, Vector3::up(), 4},
                          Case{{false, true, false, false}, Vector3::down(), 4},
                          Case{{false, false, true, false}, Vector3::forward(), 4},
                          Case{{false, false, false, true}, Vector3::right(), 4},
                          Case{{true, false, true, true}, Vector3::up(), 1},
                          Case{{true, true, true, true}, Vector3::right(), 0}}) {
        float area = 0;
        for (const render::Mesh* mesh : Shown(meshes, c.flags)) area += AreaOnSide(*mesh, c.side);
        EXPECT_NEAR(area, full - c.bevelledCorners * corner, 1e-7f)
            << "side (" << c.side.x << ", " << c.side.y << ", " << c.side.z << ")";
    }
    const float inset = (kSize - 2 * kBevel) * (kSize - 2 * kBevel);
    EXPECT_NEAR(AreaOnSide(*meshes.body, Vector3::right()), inset, 1e-7f) << "the bare side keeps its bevels";
}

// FNV-1a over the bits of every vertex and index, so any change to a mesh's
// vertices, their order or its triangles shows.
uint64_t Checksum(const render::Mesh& mesh, uint64_t hash) {
    auto add = [&hash](const void* data, size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < bytes; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    };
    auto addVectors = [&add](const auto& values) {
        for (const auto& v : values) add(&v, sizeof v);
    };
    const uint64_t counts[] = {mesh.positions().size(), mesh.indices().size()};
    add(counts, sizeof counts);
    addVectors(mesh.positions());
    addVectors(mesh.normals());
    addVectors(mesh.uvs());
    addVectors(mesh.indices());
    return hash;
}

uint64_t Checksum(const BrickMeshes& meshes) {
    uint64_t hash = Checksum(*meshes.body, 14695981039346656037ull);
    for (const render::MeshPtr& piece : meshes.pieces) hash = Checksum(*piece, hash);
    return hash;
}

// The meshes of every shipped bevel, exactly as first made: the renderers batch
// by mesh and the screenshots of a run depend on every vertex, so a faster build
// must give the same bits.
TEST(BrickMeshesTest, EveryShippedBevelKeepsItsMeshes) {
    // By bevel in ten-thousandths of a unit.
    const std::map<int, uint64_t> expected = {
        {250, 0x61990e76f46bf60full}, {300, 0x2e43ade42fdedd1bull}, {350, 0x78772585985fd5b7ull},
        {400, 0x210c381ba926a13full}, {450, 0x49c1390a1c0d1edfull},
    };
    const char* folder = std::getenv("TURNSTACK_ASSETS");
    const ThemeCatalog catalog = ThemeCatalog::Load(std::string(folder ? folder : "assets") + "/themes.json");
    ASSERT_FALSE(catalog.themes.empty());
    for (const ThemeEntry& theme : catalog.themes) {
        const int tenThousandths = static_cast<int>(std::lround(theme.bevel * 10000.0f));
        const uint64_t sum = Checksum(BrickMeshes::ForBevel(theme.bevel));
        auto known = expected.find(tenThousandths);
        ASSERT_NE(known, expected.end()) << theme.name << ": bevel " << theme.bevel << " has no recorded checksum";
        EXPECT_EQ(sum, known->second) << theme.name << ": the meshes of bevel " << theme.bevel << " changed";
    }
}

}  // namespace
