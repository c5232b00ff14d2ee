/*
 * Builds each shape by adding vertices to a Builder, joining them by index into triangles and
 * moving the arrays into a Mesh at the end. Boxes come from six bent grids, the round shapes from
 * rings of vertices joined by sides and closed by caps, and the torus from a grid wrapped both
 * ways. Shape code need not care about winding, because Triangle derives it from the vertex
 * normals, so those normals must point outward before any triangle uses them.
 */
#include "render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/Mathf.h"

namespace render::MeshBuilder {

using engine::Vector2;
using engine::Vector3;

namespace {

// Collects one mesh. Build moves the arrays out, so it is the last call on a Builder.
struct Builder {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<uint32_t> indices;

    // Returns the index that triangles use for the new vertex. The normal is normalised here, so
    // callers may pass one of any length, as Cone does.
    uint32_t Vertex(const Vector3& p, const Vector3& n, const Vector2& uv) {
        positions.push_back(p);
        normals.push_back(n.normalized());
        uvs.push_back(uv);
        return static_cast<uint32_t>(positions.size() - 1);
    }

    // Winds the triangle so that its geometric normal (by the cross product)
    // points against the vertex normals: in this left-handed frame that is what
    // makes an outward face counter-clockwise on screen.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        // For Quad's first triangle the edges are (w, 0, 0) and (w, h, 0), so the cross product is
        // (0, 0, w*h). That opposes the normal (0, 0, -1), and the order is kept.
        Vector3 geometric = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
        // Drops triangles with no area, such as half of each quad at a sphere's pole. The limit is
        // on the squared length, so two perpendicular edges of about 0.0003 already fall under it.
        if (geometric.sqrMagnitude() < 1e-14f) return;
        Vector3 outward = normals[a] + normals[b] + normals[c];
        if (Vector3::Dot(geometric, outward) > 0.0f) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    // The corners must follow each other around the face, in either direction, because the split
    // runs along the diagonal from a to c.
    void QuadFace(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    Mesh Build(std::string name) {
        return Mesh(std::move(name), std::move(positions), std::move(normals), std::move(uvs), std::move(indices));
    }
};

// Axis triples for the six faces: normal axis, then two tangent axes.
constexpr int kFaceAxes[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};

Vector3 Axis(int i, float v) {
    Vector3 out;
    out[i] = v;
    return out;
}

// Grid coordinates along one box edge: dense near both ends where the bevel bends.
std::vector<float> BevelCoordinates(float half, float radius, int segments) {
    std::vector<float> coords;
    float inner = half - radius;
    // Skips a value that does not advance. With radius 0 each bevel collapses to one coordinate,
    // and with radius equal to half both bevels meet at 0, which is kept once.
    auto add = [&](float v) {
        if (coords.empty() || v > coords.back() + 1e-6f) coords.push_back(v);
    };
    // Runs from -half up to -inner, and the second loop from inner to half. Half 1, radius 0.5 and
    // 2 segments give -1, -0.854, -0.5, 0.5, 0.854, 1.
    for (int k = 0; k <= segments; ++k) {
        float a = static_cast<float>(k) / segments * engine::Mathf::PI * 0.5f;
        add(-inner - radius * std::cos(a));
    }
    for (int k = 0; k <= segments; ++k) {
        float a = static_cast<float>(k) / segments * engine::Mathf::PI * 0.5f;
        add(inner + radius * std::sin(a));
    }
    return coords;
}

// Lays a grid on the flat face of the full box, then pulls each point onto the rounded surface.
// Neighbouring faces keep their own vertices along the shared border.
void RoundedFace(Builder& b, const Vector3& half, float radius, int segments, int face, float sign) {
    const int* axes = kFaceAxes[face];
    std::vector<float> us = BevelCoordinates(half[axes[1]], radius, segments);
    std::vector<float> vs = BevelCoordinates(half[axes[2]], radius, segments);
    Vector3 inner = half - Vector3::one() * radius;
    uint32_t first = static_cast<uint32_t>(b.positions.size());
    for (size_t j = 0; j < vs.size(); ++j) {
        for (size_t i = 0; i < us.size(); ++i) {
            Vector3 p = Axis(axes[0], sign * half[axes[0]]) + Axis(axes[1], us[i]) + Axis(axes[2], vs[j]);
            // The nearest point of the box shrunk by the radius; the surface lies one radius away
            // from it. With half 1 and radius 0.5, p (1, 0.854, 0.5) has core (0.5, 0.5, 0.5) and
            // lands at about (0.908, 0.789, 0.5).
            Vector3 core = Vector3::Max(Vector3::Min(p, inner), -inner);
            // With radius 0 the point is its own core and gives no direction, so the face axis
            // serves as normal.
            Vector3 n = radius > 0 ? (p - core).normalized() : Axis(axes[0], sign);
            if (n.sqrMagnitude() == 0.0f) n = Axis(axes[0], sign);
            Vector3 pos = radius > 0 ? core + n * radius : p;
            Vector2 uv{static_cast<float>(i) / (us.size() - 1), static_cast<float>(j) / (vs.size() - 1)};
            b.Vertex(pos, n, uv);
        }
    }
    // Vertices were added row by row, so a + 1 is the next one along u and a + row the next along
    // v.
    uint32_t row = static_cast<uint32_t>(us.size());
    for (uint32_t j = 0; j + 1 < vs.size(); ++j)
        for (uint32_t i = 0; i + 1 < row; ++i) {
            uint32_t a = first + j * row + i;
            b.QuadFace(a, a + 1, a + row + 1, a + row);
        }
}

Mesh BoxWithRadius(std::string name, const Vector3& size, float radius, int segments) {
    Builder b;
    Vector3 half = size * 0.5f;
    float limit = std::min({half.x, half.y, half.z});
    // A radius above half the shortest side would make the inner box negative: size (4, 2, 6) with
    // radius 5 is limited to 1. A sharp box needs no bevel steps, so one segment is enough.
    radius = engine::Mathf::Clamp(radius, 0.0f, limit);
    segments = radius > 0 ? std::max(1, segments) : 1;
    for (int face = 0; face < 3; ++face)
        for (float sign : {1.0f, -1.0f}) RoundedFace(b, half, radius, segments, face, sign);
    return b.Build(std::move(name));
}

// A ring of vertices around y at height y, with normals from the given function of the angle.
template <typename NormalFn>
uint32_t Ring(Builder& b, float radius, float y, int segments, float v, NormalFn normalAt) {
    uint32_t first = static_cast<uint32_t>(b.positions.size());
    // Adds segments + 1 vertices. The last lies on the first but has u = 1 instead of 0, so the
    // final quad does not run the texture backwards.
    for (int i = 0; i <= segments; ++i) {
        float a = static_cast<float>(i) / segments * 2.0f * engine::Mathf::PI;
        Vector3 p{std::cos(a) * radius, y, std::sin(a) * radius};
        b.Vertex(p, normalAt(a), {static_cast<float>(i) / segments, v});
    }
    return first;
}

// Uses a ring of its own, since the rim needs the cap's flat normal and not the one of the side it
// meets.
void Cap(Builder& b, float radius, float y, int segments, float up) {
    uint32_t centre = b.Vertex({0, y, 0}, {0, up, 0}, {0.5f, 0.5f});
    uint32_t first = Ring(b, radius, y, segments, 0.0f, [&](float) { return Vector3{0, up, 0}; });
    // first + i + 1 stays within the ring because of its extra closing vertex.
    for (int i = 0; i < segments; ++i) b.Triangle(centre, first + i, first + i + 1);
}

// Both rings must have been made with this same segment count, so that equal offsets lie at equal
// angles.
void Side(Builder& b, uint32_t bottom, uint32_t top, int segments) {
    for (int i = 0; i < segments; ++i) b.QuadFace(bottom + i, bottom + i + 1, top + i + 1, top + i);
}

}  // namespace

Mesh Box(const Vector3& size) { return BoxWithRadius("Box", size, 0.0f, 1); }

Mesh RoundedBox(const Vector3& size, float radius, int segments) {
    return BoxWithRadius("RoundedBox", size, radius, segments);
}

Mesh Quad(float width, float height) {
    Builder b;
    Vector3 n{0, 0, -1};
    float hw = width * 0.5f, hh = height * 0.5f;
    uint32_t a = b.Vertex({-hw, -hh, 0}, n, {0, 0});
    uint32_t c = b.Vertex({hw, -hh, 0}, n, {1, 0});
    uint32_t d = b.Vertex({hw, hh, 0}, n, {1, 1});
    uint32_t e = b.Vertex({-hw, hh, 0}, n, {0, 1});
    b.QuadFace(a, c, d, e);
    return b.Build("Quad");
}

Mesh Cylinder(float radius, float height, int segments) {
    Builder b;
    segments = std::max(3, segments);
    float h = height * 0.5f;
    auto radial = [](float a) { return Vector3{std::cos(a), 0, std::sin(a)}; };
    uint32_t bottom = Ring(b, radius, -h, segments, 0.0f, radial);
    uint32_t top = Ring(b, radius, h, segments, 1.0f, radial);
    Side(b, bottom, top, segments);
    Cap(b, radius, h, segments, 1.0f);
    Cap(b, radius, -h, segments, -1.0f);
    return b.Build("Cylinder");
}

Mesh Disc(float radius, int segments) {
    Builder b;
    Cap(b, radius, 0.0f, std::max(3, segments), 1.0f);
    return b.Build("Disc");
}

Mesh Cone(float radius, float height, int segments) {
    Builder b;
    segments = std::max(3, segments);
    float h = height * 0.5f;
    // Tilts the normal to be perpendicular to the slanted side. Radius 1 and height 2 give slope
    // 0.5, and the edge (-1, 2) dotted with (1, 0.5) is 0.
    float slope = radius / height;
    auto slanted = [slope](float a) { return Vector3{std::cos(a), slope, std::sin(a)}; };
    uint32_t bottom = Ring(b, radius, -h, segments, 0.0f, slanted);
    for (int i = 0; i < segments; ++i) {
        float a = (i + 0.5f) / segments * 2.0f * engine::Mathf::PI;
        // Each triangle gets its own apex vertex, with the normal and u of its middle angle; one
        // shared apex could hold only a single normal.
        uint32_t apex = b.Vertex({0, h, 0}, slanted(a), {(i + 0.5f) / segments, 1.0f});
        b.Triangle(bottom + i, bottom + i + 1, apex);
    }
    Cap(b, radius, -h, segments, -1.0f);
    return b.Build("Cone");
}

Mesh Sphere(float radius, int rings, int segments) {
    Builder b;
    // Two rings are the least that give an equator between the poles.
    rings = std::max(2, rings);
    segments = std::max(3, segments);
    uint32_t previous = 0;
    for (int r = 0; r <= rings; ++r) {
        float polar = static_cast<float>(r) / rings * engine::Mathf::PI;
        // Goes from the bottom pole at y = -1 to the top at y = 1. At the poles the ring shrinks
        // to a point, but its normals still point straight down or up.
        float y = -std::cos(polar), ringRadius = std::sin(polar);
        uint32_t ring = Ring(b, radius * ringRadius, radius * y, segments, static_cast<float>(r) / rings,
                             [&](float a) { return Vector3{std::cos(a) * ringRadius, y, std::sin(a) * ringRadius}; });
        if (r > 0) Side(b, previous, ring, segments);
        previous = ring;
    }
    return b.Build("Sphere");
}

Mesh Torus(float majorRadius, float minorRadius, int majorSegments, int minorSegments) {
    Builder b;
    majorSegments = std::max(3, majorSegments);
    minorSegments = std::max(3, minorSegments);
    // Vertices in one circle of the tube, with the closing duplicate; the outer loop repeats its
    // first circle in the same way.
    uint32_t row = static_cast<uint32_t>(minorSegments + 1);
    for (int i = 0; i <= majorSegments; ++i) {
        float u = static_cast<float>(i) / majorSegments * 2.0f * engine::Mathf::PI;
        Vector3 centre{std::cos(u) * majorRadius, 0, std::sin(u) * majorRadius};
        Vector3 out{std::cos(u), 0, std::sin(u)};
        for (int j = 0; j <= minorSegments; ++j) {
            float v = static_cast<float>(j) / minorSegments * 2.0f * engine::Mathf::PI;
            // Turns from outward to up as v grows: v = 0 is the outer rim, a quarter turn the top
            // and a half turn the inner rim.
            Vector3 n = out * std::cos(v) + Vector3::up() * std::sin(v);
            b.Vertex(centre + n * minorRadius, n,
                     {static_cast<float>(i) / majorSegments, static_cast<float>(j) / minorSegments});
        }
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(majorSegments); ++i)
        for (uint32_t j = 0; j + 1 < row; ++j) {
            // a + row is the same spot on the next tube circle, so the four corners go around one
            // cell.
            uint32_t a = i * row + j;
            b.QuadFace(a, a + row, a + row + 1, a + 1);
        }
    return b.Build("Torus");
}

}  // namespace render::MeshBuilder
