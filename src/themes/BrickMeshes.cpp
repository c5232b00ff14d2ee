#include "themes/BrickMeshes.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "gameplay/Brick.h"
#include "themes/ConvexMesh.h"

using engine::Vector3;
using Solid = ConvexMesh::Solid;

namespace {

constexpr float kHalf = Brick::BRICK_SIZE * 0.5f;
constexpr int X = 0, Y = 1, Z = 2;

// A corner of the cube by the sign of each coordinate.
struct Vertex {
    int sign[3];
};

// A point near a corner, by its distances from the corner's three faces.
Vector3 Near(const Vertex& v, float dx, float dy, float dz) {
    return {v.sign[X] * (kHalf - dx), v.sign[Y] * (kHalf - dy), v.sign[Z] * (kHalf - dz)};
}
Vector3 Near(const Vertex& v, const float (&d)[3]) { return Near(v, d[X], d[Y], d[Z]); }

// An edge of the cube: the axis it runs along and the signs of the two faces it joins.
struct Edge {
    int along;
    int sign[3];  // sign[along] is unused
};

// The bevel wedge of one edge, cut at both ends where the bevels of the other
// edges of each corner begin, so that it meets them without overlap.
Solid EdgeWedge(const Edge& e, float c) {
    Solid points;
    const int a = (e.along + 1) % 3, b = (e.along + 2) % 3;
    const float cross[4][2] = {{0, 0}, {c, 0}, {0, c}, {c * 0.5f, c * 0.5f}};
    for (int end : {-1, 1}) {
        for (int i = 0; i < 4; ++i) {
            Vector3 p;
            p[a] = e.sign[a] * (kHalf - cross[i][0]);
            p[b] = e.sign[b] * (kHalf - cross[i][1]);
            const float inset = i == 3 ? c * 0.5f : c;
            p[e.along] = end * (kHalf - inset);
            points.push_back(p);
        }
    }
    return points;
}

// Where the bevels of the two edges of a corner that share face `shared` overlap,
// and the third edge's bevel does not reach.
Solid PairJoint(const Vertex& v, int shared, float c) {
    const int a = (shared + 1) % 3, d = (shared + 2) % 3;
    float onA[3] = {}, onD[3] = {}, both[3] = {}, middle[3] = {c * 0.5f, c * 0.5f, c * 0.5f};
    onA[a] = c;
    onD[d] = c;
    both[a] = c;
    both[d] = c;
    return {Near(v, onA), Near(v, onD), Near(v, both), Near(v, middle)};
}

// Where the bevels of all three edges of a corner overlap.
Solid CornerJoint(const Vertex& v, float c) {
    return {Near(v, 0, 0, 0), Near(v, c, 0, 0), Near(v, 0, c, 0), Near(v, 0, 0, c),
            Near(v, c * 0.5f, c * 0.5f, c * 0.5f)};
}

Solid BevelledCube(float c) {
    Solid points;
    for (int sx : {-1, 1})
        for (int sy : {-1, 1})
            for (int sz : {-1, 1}) {
                Vertex v{{sx, sy, sz}};
                points.push_back(Near(v, 0, c, c));
                points.push_back(Near(v, c, 0, c));
                points.push_back(Near(v, c, c, 0));
                points.push_back(Near(v, c * 0.5f, c * 0.5f, c * 0.5f));
            }
    return points;
}

using PieceMember = Shape::Renderer Shape::*;

// Member pointers have no order, so the pieces are looked up in a short list.
struct PieceSolids {
    std::vector<std::pair<PieceMember, std::vector<Solid>>> entries;

    std::vector<Solid>& operator[](PieceMember piece) {
        for (auto& entry : entries)
            if (entry.first == piece) return entry.second;
        return entries.emplace_back(piece, std::vector<Solid>{}).second;
    }
};

// The pieces of the top (vertical = 1) or bottom (vertical = -1) half. Right is +x,
// left +z; the corner between them is the inner one.
void AddHalf(int s, float c, PieceSolids& out, bool top) {
    const Vertex inner{{1, s, 1}}, leftOuter{{-1, s, 1}}, rightOuter{{1, s, -1}}, outer{{-1, s, -1}};
    const Edge right{Z, {1, s, 0}}, left{X, {0, s, 1}}, outerX{Z, {-1, s, 0}}, outerZ{X, {0, s, -1}};
    auto& pieces = out;
    auto pick = [top](Shape::Renderer Shape::*t, Shape::Renderer Shape::*b) { return top ? t : b; };

    pieces[pick(&Shape::borderTopOuter, &Shape::borderBottomOuter)] = {EdgeWedge(outerX, c), EdgeWedge(outerZ, c),
                                                                      PairJoint(outer, Y, c)};
    pieces[pick(&Shape::borderTopInnerLeft, &Shape::borderBottomInnerLeft)] = {EdgeWedge(left, c)};
    pieces[pick(&Shape::borderTopInnerRight, &Shape::borderBottomInnerRight)] = {EdgeWedge(right, c)};

    pieces[pick(&Shape::borderTopInnerCutV, &Shape::borderBottomInnerCutV)] = {PairJoint(inner, Y, c)};
    pieces[pick(&Shape::borderTopInnerCutL, &Shape::borderBottomInnerCutL)] = {PairJoint(inner, Z, c)};
    pieces[pick(&Shape::borderTopInnerCutR, &Shape::borderBottomInnerCutR)] = {PairJoint(inner, X, c)};
    pieces[pick(&Shape::borderTopInnerCutNone, &Shape::borderBottomInnerCutNone)] = {
        PairJoint(inner, X, c), PairJoint(inner, Y, c), PairJoint(inner, Z, c), CornerJoint(inner, c)};

    pieces[pick(&Shape::borderTopLeftCutV, &Shape::borderBottomLeftCutV)] = {PairJoint(leftOuter, Y, c)};
    pieces[pick(&Shape::borderTopLeftCutH, &Shape::borderBottomLeftCutH)] = {PairJoint(leftOuter, Z, c)};
    pieces[pick(&Shape::borderTopLeftCutHV, &Shape::borderBottomLeftCutHV)] = {
        PairJoint(leftOuter, X, c), PairJoint(leftOuter, Y, c), PairJoint(leftOuter, Z, c),
        CornerJoint(leftOuter, c)};

    pieces[pick(&Shape::borderTopRightCutV, &Shape::borderBottomRightCutV)] = {PairJoint(rightOuter, Y, c)};
    pieces[pick(&Shape::borderTopRightCutH, &Shape::borderBottomRightCutH)] = {PairJoint(rightOuter, X, c)};
    pieces[pick(&Shape::borderTopRightCutHV, &Shape::borderBottomRightCutHV)] = {
        PairJoint(rightOuter, X, c), PairJoint(rightOuter, Y, c), PairJoint(rightOuter, Z, c),
        CornerJoint(rightOuter, c)};
}

}  // namespace

BrickMeshes BrickMeshes::Build(float bevel) {
    PieceSolids solids;
    AddHalf(1, bevel, solids, true);
    AddHalf(-1, bevel, solids, false);
    solids[&Shape::borderInner] = {EdgeWedge(Edge{Y, {1, 0, 1}}, bevel)};
    solids[&Shape::borderLeft] = {EdgeWedge(Edge{Y, {-1, 0, 1}}, bevel)};
    solids[&Shape::borderRight] = {EdgeWedge(Edge{Y, {1, 0, -1}}, bevel)};

    const std::string prefix = "brick.bevel" + std::to_string(static_cast<int>(bevel * 10000.0f + 0.5f)) + ".";
    BrickMeshes meshes;
    meshes.body = std::make_shared<const render::Mesh>(ConvexMesh::Build(prefix + "body", {BevelledCube(bevel)}));
    const auto& order = Shape::BorderPieces();
    for (size_t i = 0; i < order.size(); ++i) {
        meshes.pieces[i] =
            std::make_shared<const render::Mesh>(ConvexMesh::Build(prefix + "piece" + std::to_string(i), solids[order[i]]));
    }
    return meshes;
}

const BrickMeshes& BrickMeshes::ForBevel(float bevel) {
    static std::mutex mutex;
    static std::map<int, BrickMeshes> byBevel;
    std::lock_guard lock(mutex);
    const int key = static_cast<int>(bevel * 10000.0f + 0.5f);
    auto found = byBevel.find(key);
    if (found == byBevel.end()) found = byBevel.emplace(key, Build(bevel)).first;
    return found->second;
}
