#include "themes/ConvexMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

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

// The points in an order where each is the farthest from those before it, so that a
// plane cutting through the solid finds points on both of its sides early.
Solid SpreadOut(const Solid& points) {
    Solid order;
    if (points.empty()) return order;
    std::vector<float> nearest(points.size(), std::numeric_limits<float>::max());
    std::vector<bool> taken(points.size(), false);
    size_t next = 0;
    for (size_t placed = 0; placed < points.size(); ++placed) {
        taken[next] = true;
        order.push_back(points[next]);
        size_t farthest = next;
        float farthestDistance = -1.0f;
        for (size_t i = 0; i < points.size(); ++i) {
            if (taken[i]) continue;
            nearest[i] = std::min(nearest[i], (points[i] - points[next]).sqrMagnitude());
            if (nearest[i] > farthestDistance) {
                farthestDistance = nearest[i];
                farthest = i;
            }
        }
        next = farthest;
    }
    return order;
}

bool SamePlane(const Plane& a, const Plane& b) {
    return (a.normal - b.normal).sqrMagnitude() < 1e-8f && std::fabs(a.offset - b.offset) < kEpsilon;
}

bool Known(const std::vector<Plane>& faces, const Plane& plane) {
    return std::any_of(faces.begin(), faces.end(), [&](const Plane& f) { return SamePlane(f, plane); });
}

// The plane through three points with every point on its inner side, unless there is
// none or it is one of `faces` already. Most triples cut through the solid, and a
// point on either side settles that; the answer does not depend on the order in which
// `spread` holds the points. Most of the others lie on a face found before, and once
// a point off the plane has told which way it faces, that is checked first.
std::optional<Plane> NewFace(const Solid& points, const Solid& spread, size_t i, size_t j, size_t k,
                             const std::vector<Plane>& faces) {
    constexpr size_t kPointsBeforeLookingUp = 6;
    Vector3 n = Vector3::Cross(points[j] - points[i], points[k] - points[i]);
    if (n.sqrMagnitude() < 1e-14f) return std::nullopt;
    n = n.normalized();
    float d = Vector3::Dot(n, points[i]);
    auto facing = [&](bool above) { return above ? Plane{-n, -d} : Plane{n, d}; };
    bool anyAbove = false, anyBelow = false, lookedUp = false;
    for (size_t m = 0; m < spread.size(); ++m) {
        float side = Vector3::Dot(n, spread[m]) - d;
        anyAbove |= side > kEpsilon;
        anyBelow |= side < -kEpsilon;
        if (anyAbove && anyBelow) return std::nullopt;
        if (!lookedUp && m >= kPointsBeforeLookingUp && (anyAbove || anyBelow)) {
            if (Known(faces, facing(anyAbove))) return std::nullopt;
            lookedUp = true;
        }
    }
    const Plane plane = facing(anyAbove);
    if (!lookedUp && Known(faces, plane)) return std::nullopt;
    return plane;
}

// A corner of a face with its angle around the face's centre.
struct FaceCorner {
    float angle;
    Vector3 point;
};

// Emits one face as a fan, wound as the drawing layer expects of an outward face
// (geometric normal by the cross product against the outward normal).
void EmitFace(const Solid& points, const Plane& plane, MeshData& mesh, std::vector<FaceCorner>& face) {
    face.clear();
    Vector3 centre;
    for (const Vector3& p : points) {
        if (std::fabs(Vector3::Dot(plane.normal, p) - plane.offset) < kEpsilon) {
            face.push_back({0.0f, p});
            centre += p;
        }
    }
    if (face.size() < 3) return;
    centre = centre / static_cast<float>(face.size());
    Vector3 tangent = (face[0].point - centre).normalized();
    Vector3 bitangent = Vector3::Cross(plane.normal, tangent);
    for (FaceCorner& corner : face)
        corner.angle = std::atan2(Vector3::Dot(corner.point - centre, bitangent), Vector3::Dot(corner.point - centre, tangent));
    std::sort(face.begin(), face.end(), [](const FaceCorner& a, const FaceCorner& b) { return a.angle < b.angle; });
    auto base = static_cast<uint32_t>(mesh.positions.size());
    for (const FaceCorner& corner : face) {
        mesh.positions.push_back(corner.point);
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
    const Solid spread = SpreadOut(points);
    std::vector<Plane> faces;
    for (size_t i = 0; i < points.size(); ++i) {
        for (size_t j = i + 1; j < points.size(); ++j) {
            for (size_t k = j + 1; k < points.size(); ++k) {
                if (std::optional<Plane> face = NewFace(points, spread, i, j, k, faces)) faces.push_back(*face);
            }
        }
    }
    std::vector<FaceCorner> corners;
    for (const Plane& face : faces) EmitFace(points, face, mesh, corners);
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
