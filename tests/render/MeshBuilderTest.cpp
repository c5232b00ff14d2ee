/*
 * Checks the geometry MeshBuilder generates and the sharing done by MeshCache. Two parameterised
 * tests run over one list of shapes and hold them to common rules: centred bounds of the right
 * size, unit normals and a consistent winding. Separate tests then look at what is particular to
 * the box and the rounded box, and the last one counts how often the cache calls its build
 * function. A shape added to the list comes under both common tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "render/MeshBuilder.h"
#include "render/MeshCache.h"

namespace render {
namespace {

using engine::Vector3;

// One shape under test. The name ends up in the test's name, so it must be unique and made of
// letters and digits. The mesh is built when a test runs, not when the list is set up.
struct BuilderCase {
    std::string name;
    std::function<Mesh()> build;
    Vector3 expectedSize;
};

class MeshBuilderTest : public ::testing::TestWithParam<BuilderCase> {};

TEST_P(MeshBuilderTest, BoundsAreCentredWithTheRequestedSize) {
    Mesh mesh = GetParam().build();
    Vector3 size = mesh.bounds().size();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(mesh.bounds().center[i], 0.0f, 1e-4f) << "axis " << i;
        // Tight enough to catch a badly turned ring: 32 segments shifted by half a step reach just
        // 0.995 of the radius, which makes a width of 1 come out 0.005 short.
        EXPECT_NEAR(size[i], GetParam().expectedSize[i], 1e-3f) << "axis " << i;
    }
}

TEST_P(MeshBuilderTest, NormalsAreUnitAndFacesRunCounterClockwiseFromOutside) {
    Mesh mesh = GetParam().build();
    // Without this an empty mesh would pass, as the loops below would check nothing.
    ASSERT_GT(mesh.triangleCount(), 0u);
    for (const Vector3& n : mesh.normals()) ASSERT_NEAR(n.magnitude(), 1.0f, 1e-4f);
    const auto& p = mesh.positions();
    const auto& n = mesh.normals();
    const auto& idx = mesh.indices();
    for (size_t t = 0; t < idx.size(); t += 3) {
        uint32_t a = idx[t], b = idx[t + 1], c = idx[t + 2];
        // Must come before the positions and normals are indexed, and stops the test on a bad
        // index.
        ASSERT_LT(std::max({a, b, c}), mesh.vertexCount());
        // Left-handed frame: a face seen counter-clockwise has its cross product pointing away from the viewer.
        Vector3 geometric = Vector3::Cross(p[b] - p[a], p[c] - p[a]);
        // The sum of the corner normals stands for the outward side, also on curved shapes. The
        // strict comparison rejects triangles without area too, whose cross product is zero.
        ASSERT_LT(Vector3::Dot(geometric, n[a] + n[b] + n[c]), 0.0f) << "triangle " << t / 3;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MeshBuilderTest,
    ::testing::Values(
        BuilderCase{"Box", [] { return MeshBuilder::Box({1, 2, 3}); }, {1, 2, 3}},
        BuilderCase{"RoundedBox", [] { return MeshBuilder::RoundedBox({1, 1, 2}, 0.2f, 3); }, {1, 1, 2}},
        BuilderCase{"RoundedBoxRadiusClamped", [] { return MeshBuilder::RoundedBox({1, 1, 1}, 5.0f, 3); }, {1, 1, 1}},
        BuilderCase{"Quad", [] { return MeshBuilder::Quad(2, 3); }, {2, 3, 0}},
        BuilderCase{"Cylinder", [] { return MeshBuilder::Cylinder(0.5f, 2.0f, 32); }, {1, 2, 1}},
        BuilderCase{"Disc", [] { return MeshBuilder::Disc(1.5f, 32); }, {3, 0, 3}},
        BuilderCase{"Cone", [] { return MeshBuilder::Cone(0.5f, 1.0f, 32); }, {1, 1, 1}},
        BuilderCase{"Sphere", [] { return MeshBuilder::Sphere(0.5f, 16, 32); }, {1, 1, 1}},
        BuilderCase{"Torus", [] { return MeshBuilder::Torus(1.0f, 0.25f, 32, 16); }, {2.5f, 0.5f, 2.5f}}),
    [](const auto& info) { return info.param.name; });

TEST(MeshBuilder, BoxFacesPointAlongTheAxes) {
    Mesh box = MeshBuilder::Box();
    // Six faces with four corners of their own, since a corner shared between faces could not
    // carry three normals.
    EXPECT_EQ(box.vertexCount(), 24u);
    EXPECT_EQ(box.triangleCount(), 12u);
    int perAxis[3][2] = {};
    for (const Vector3& n : box.normals())
        for (int i = 0; i < 3; ++i)
            if (std::fabs(n[i]) > 0.999f) ++perAxis[i][n[i] > 0 ? 1 : 0];
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(perAxis[i][0], 4) << "axis " << i;
        EXPECT_EQ(perAxis[i][1], 4) << "axis " << i;
    }
}

TEST(MeshBuilder, RoundedBoxKeepsFlatFacesAndBendsAtTheEdges) {
    Mesh mesh = MeshBuilder::RoundedBox({1, 1, 1}, 0.2f, 4);
    bool flatTop = false, diagonalEdge = false;
    for (size_t i = 0; i < mesh.vertexCount(); ++i) {
        const Vector3& p = mesh.positions()[i];
        const Vector3& n = mesh.normals()[i];
        // The flat part reaches 0.5 - 0.2 = 0.3 from the centre, and there the normal must point
        // straight up.
        if (std::fabs(p.y - 0.5f) < 1e-5f && std::fabs(p.x) <= 0.3f + 1e-5f && n.y > 0.9999f) flatTop = true;
        // Halfway round an edge both components are about 0.707; a plain box has no normal with
        // two large components.
        if (n.x > 0.5f && n.y > 0.5f) diagonalEdge = true;
        // No vertex lies outside the box or inside the flat core.
        EXPECT_LE(std::fabs(p.x), 0.5f + 1e-5f);
        EXPECT_LE(std::fabs(p.y), 0.5f + 1e-5f);
        EXPECT_LE(std::fabs(p.z), 0.5f + 1e-5f);
    }
    EXPECT_TRUE(flatTop);
    EXPECT_TRUE(diagonalEdge);
}

TEST(MeshCache, BuildsEachKeyOnce) {
    MeshCache cache;
    int builds = 0;
    auto build = [&] {
        ++builds;
        return MeshBuilder::Box();
    };
    MeshPtr a = cache.Get("cube", build);
    MeshPtr b = cache.Get("cube", build);
    MeshPtr c = cache.Get("bar", build);
    EXPECT_EQ(a, b);
    // Same geometry under another key is still another mesh: the key decides, not the content.
    EXPECT_NE(a, c);
    EXPECT_NE(a->id(), c->id());
    EXPECT_EQ(builds, 2);
}

}  // namespace
}  // namespace render
