#include "themes/ConvexMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Vector2.h"

namespace ConvexMesh {

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kEpsilon = 1e-5f;

struct Plane {
    Vector3 normal;
    float offset;
};

struct MeshData {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<uint32_t> indices;
};

Solid WithoutDuplicates(const Solid& points) {
    Solid unique;
    for (const Vector3& p : points) {
        bool seen = std::any_of(unique.begin(), unique.end(),
                                [&](const Vector3& q) { return (p - q).sqrMagnitude() < kEpsilon * kEpsilon; });
        if (!seen) unique.push_back(p);
    }
    return unique;
}

// The plane through three points with every point on its inner side, if there is one.
bool SupportingPlane(const Solid& points, size_t i, size_t j, size_t k, Plane& out) {
    Vector3 n = Vector3::Cross(points[j] - points[i], points[k] - points[i]);
    if (n.sqrMagnitude() < 1e-14f) return false;
    n = n.normalized();
    float d = Vector3::Dot(n, points[i]);
    bool anyAbove = false, anyBelow = false;
    for (const Vector3& p : points) {
        float side = Vector3::Dot(n, p) - d;
        anyAbove |= side > kEpsilon;
        anyBelow |= side < -kEpsilon;
    }
    if (anyAbove && anyBelow) return false;
    out = anyAbove ? Plane{-n, -d} : Plane{n, d};
    return true;
}

bool SamePlane(const Plane& a, const Plane& b) {
    return (a.normal - b.normal).sqrMagnitude() < 1e-8f && std::fabs(a.offset - b.offset) < kEpsilon;
}

// Emits one face as a fan, wound as the drawing layer expects of an outward face
// (geometric normal by the cross product against the outward normal).
void EmitFace(const Solid& points, const Plane& plane, MeshData& mesh) {
    Solid face;
    for (const Vector3& p : points) {
        if (std::fabs(Vector3::Dot(plane.normal, p) - plane.offset) < kEpsilon) face.push_back(p);
    }
    if (face.size() < 3) return;
    Vector3 centre;
    for (const Vector3& p : face) centre += p;
    centre = centre / static_cast<float>(face.size());
    Vector3 tangent = (face[0] - centre).normalized();
    Vector3 bitangent = Vector3::Cross(plane.normal, tangent);
    std::sort(face.begin(), face.end(), [&](const Vector3& a, const Vector3& b) {
        return std::atan2(Vector3::Dot(a - centre, bitangent), Vector3::Dot(a - centre, tangent)) <
               std::atan2(Vector3::Dot(b - centre, bitangent), Vector3::Dot(b - centre, tangent));
    });
    auto base = static_cast<uint32_t>(mesh.positions.size());
    for (const Vector3& p : face) {
        mesh.positions.push_back(p);
        mesh.normals.push_back(plane.normal);
    }
    for (uint32_t i = 1; i + 1 < face.size(); ++i) {
        uint32_t a = base, b = base + i, c = base + i + 1;
        Vector3 geometric = Vector3::Cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
        if (Vector3::Dot(geometric, plane.normal) > 0.0f) std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
}

void AppendSolid(const Solid& solid, MeshData& mesh) {
    Solid points = WithoutDuplicates(solid);
    std::vector<Plane> faces;
    for (size_t i = 0; i < points.size(); ++i) {
        for (size_t j = i + 1; j < points.size(); ++j) {
            for (size_t k = j + 1; k < points.size(); ++k) {
                Plane plane;
                if (!SupportingPlane(points, i, j, k, plane)) continue;
                bool known = std::any_of(faces.begin(), faces.end(), [&](const Plane& f) { return SamePlane(f, plane); });
                if (!known) faces.push_back(plane);
            }
        }
    }
    for (const Plane& face : faces) EmitFace(points, face, mesh);
}

}  // namespace

render::Mesh Build(std::string name, const std::vector<Solid>& solids) {
    MeshData mesh;
    for (const Solid& solid : solids) AppendSolid(solid, mesh);
    std::vector<Vector2> uvs(mesh.positions.size(), Vector2{0, 0});
    return render::Mesh(std::move(name), std::move(mesh.positions), std::move(mesh.normals), std::move(uvs),
                        std::move(mesh.indices));
}

}  // namespace ConvexMesh
