/*
 * Describes icons as lists of boxes, discs, rings and polygons in a unit square with y up, which
 * drawing, hit tests and rasterising share. The small builders each fill one IconShape, Make puts
 * them together per icon, and Shapes keeps the results in a table built once. Polygons must be
 * convex, because the fill draws one span per pixel row and the point test compares edge signs;
 * concave pictures are therefore split into overlapping convex pieces.
 */
#include <cmath>

#include "engine/math/Mathf.h"
#include "render/ui/Icons.h"

namespace uikit::Icons {
namespace {

using engine::Vector2;
using Shapes = std::vector<IconShape>;

IconShape Box(float x0, float y0, float x1, float y1, float radius = 0) {
    IconShape s;
    s.kind = IconShape::Kind::Box;
    s.box = {x0, y0, x1 - x0, y1 - y0};
    s.cornerRadius = radius;
    return s;
}

IconShape Disc(float cx, float cy, float r) {
    IconShape s;
    s.kind = IconShape::Kind::Disc;
    s.center = {cx, cy};
    s.radius = r;
    return s;
}

// With clipMinX set, only the part of the ring to the right of it remains; drawing takes a
// negative value, such as the default, as no clip.
IconShape Ring(float cx, float cy, float outer, float inner, float clipMinX = -1) {
    IconShape s;
    s.kind = IconShape::Kind::Ring;
    s.center = {cx, cy};
    s.radius = outer;
    s.innerRadius = inner;
    s.clipMinX = clipMinX;
    return s;
}

IconShape Polygon(std::vector<Vector2> points) {
    IconShape s;
    s.kind = IconShape::Kind::Polygon;
    s.points = std::move(points);
    return s;
}

// A straight stroke of the given thickness from a to b.
IconShape Bar(Vector2 a, Vector2 b, float thickness) {
    Vector2 along = b - a;
    float length = along.magnitude();
    // The direction turned a quarter and scaled to half the thickness: (0.2, 0.2) to (0.8, 0.8) at
    // 0.15 gives about (-0.053, 0.053). Equal ends give a zero offset instead of a division by
    // zero.
    Vector2 n = length > 0 ? Vector2{-along.y, along.x} * (thickness * 0.5f / length) : Vector2{};
    return Polygon({a - n, b - n, b + n, a + n});
}

Shapes Mirrored(Shapes shapes) {
    for (auto& s : shapes) {
        // The old right edge becomes the new left one: the arrow's shaft from 0.14 to 0.56 lands
        // on 0.44 to 0.86. Mirroring also reverses a polygon's winding, which the point and side
        // tests accept either way.
        s.box.x = 1 - s.box.xMax();
        s.center.x = 1 - s.center.x;
        for (auto& p : s.points) p.x = 1 - p.x;
    }
    return shapes;
}

Shapes ArrowRight() {
    return {Box(0.14f, 0.42f, 0.56f, 0.58f, 0.04f), Polygon({{0.5f, 0.16f}, {0.88f, 0.5f}, {0.5f, 0.84f}})};
}

Shapes Star() {
    Shapes shapes;
    Vector2 outer[5], inner[5];
    for (int i = 0; i < 5; ++i) {
        float a = (90.0f + 72.0f * i) * engine::Mathf::Deg2Rad;
        float b = a + 36.0f * engine::Mathf::Deg2Rad;
        outer[i] = {0.5f + 0.46f * std::cos(a), 0.47f + 0.46f * std::sin(a)};
        inner[i] = {0.5f + 0.19f * std::cos(b), 0.47f + 0.19f * std::sin(b)};
    }
    shapes.push_back(Polygon({inner[0], inner[1], inner[2], inner[3], inner[4]}));
    // Each tip reaches past its base along its own edges, so it overlaps the middle and
    // no half-covered seam shows where they meet.
    for (int i = 0; i < 5; ++i) {
        // Notch i lies 36 degrees past tip i, so each tip stands between notches i - 1 and i, and
        // adding 4 modulo 5 steps back without going negative. Tip 0 at 90 degrees takes notch 4
        // at 54 and notch 0 at 126.
        Vector2 left = inner[(i + 4) % 5], right = inner[i];
        shapes.push_back(Polygon({outer[i] + (left - outer[i]) * 1.3f, outer[i], outer[i] + (right - outer[i]) * 1.3f}));
    }
    return shapes;
}

Shapes Gear() {
    Shapes shapes{Ring(0.5f, 0.5f, 0.31f, 0.13f)};
    for (int i = 0; i < 8; ++i) {
        float a = 45.0f * i * engine::Mathf::Deg2Rad;
        Vector2 dir{std::cos(a), std::sin(a)};
        // Each tooth starts at 0.25, within the ring's band of 0.13 to 0.31, so no gap shows at
        // its root.
        shapes.push_back(Bar(Vector2{0.5f, 0.5f} + dir * 0.25f, Vector2{0.5f, 0.5f} + dir * 0.45f, 0.13f));
    }
    return shapes;
}

Shapes Make(Icon icon) {
    switch (icon) {
        case Icon::Play: return {Polygon({{0.26f, 0.14f}, {0.86f, 0.5f}, {0.26f, 0.86f}})};
        case Icon::Pause: return {Box(0.22f, 0.16f, 0.42f, 0.84f, 0.05f), Box(0.58f, 0.16f, 0.78f, 0.84f, 0.05f)};
        case Icon::Gear: return Gear();
        case Icon::Close:
            return {Bar({0.2f, 0.2f}, {0.8f, 0.8f}, 0.15f), Bar({0.2f, 0.8f}, {0.8f, 0.2f}, 0.15f)};
        case Icon::Check:
            // The disc's radius is half the stroke's thickness, which rounds off the corner where
            // the two bars meet.
            return {Bar({0.14f, 0.5f}, {0.4f, 0.24f}, 0.15f), Bar({0.4f, 0.24f}, {0.88f, 0.76f}, 0.15f),
                    Disc(0.4f, 0.24f, 0.075f)};
        case Icon::ArrowRight: return ArrowRight();
        case Icon::ArrowLeft: return Mirrored(ArrowRight());
        case Icon::Star: return Star();
        case Icon::Trophy:
            return {Box(0.28f, 0.58f, 0.72f, 0.88f), Disc(0.5f, 0.6f, 0.22f),
                    Ring(0.27f, 0.68f, 0.13f, 0.07f), Ring(0.73f, 0.68f, 0.13f, 0.07f),
                    Box(0.45f, 0.24f, 0.55f, 0.42f), Box(0.3f, 0.12f, 0.7f, 0.26f, 0.04f)};
        case Icon::MusicNote:
            return {Disc(0.36f, 0.26f, 0.14f), Box(0.42f, 0.26f, 0.5f, 0.86f),
                    Polygon({{0.47f, 0.7f}, {0.78f, 0.56f}, {0.78f, 0.7f}, {0.47f, 0.86f}})};
        // The clips at 0.6 and 0.64 cut both rings down to arcs clear of the cone, which ends at
        // 0.52.
        case Icon::Speaker:
            return {Box(0.1f, 0.38f, 0.3f, 0.62f, 0.03f), Polygon({{0.26f, 0.38f}, {0.52f, 0.16f}, {0.52f, 0.84f}, {0.26f, 0.62f}}),
                    Ring(0.5f, 0.5f, 0.24f, 0.17f, 0.6f), Ring(0.5f, 0.5f, 0.4f, 0.33f, 0.64f)};
        case Icon::Crown:
            return {Box(0.14f, 0.18f, 0.86f, 0.44f, 0.03f), Polygon({{0.14f, 0.4f}, {0.42f, 0.4f}, {0.14f, 0.78f}}),
                    Polygon({{0.3f, 0.4f}, {0.7f, 0.4f}, {0.5f, 0.84f}}), Polygon({{0.58f, 0.4f}, {0.86f, 0.4f}, {0.86f, 0.78f}}),
                    Disc(0.14f, 0.8f, 0.06f), Disc(0.5f, 0.86f, 0.06f), Disc(0.86f, 0.8f, 0.06f)};
        case Icon::Chest:
            // A lid rounded on top only, over a gap, and a lock across both.
            return {Box(0.1f, 0.14f, 0.9f, 0.54f, 0.04f), Box(0.1f, 0.59f, 0.9f, 0.86f, 0.16f),
                    Box(0.1f, 0.59f, 0.9f, 0.72f), Box(0.42f, 0.42f, 0.58f, 0.68f, 0.03f)};
    }
    return {};
}

}  // namespace

const std::vector<IconShape>& Shapes(Icon icon) {
    static const std::vector<IconShape> all[] = {
        Make(Icon::Play),  Make(Icon::Pause),  Make(Icon::Gear),      Make(Icon::Close),   Make(Icon::Check),
        Make(Icon::ArrowLeft), Make(Icon::ArrowRight), Make(Icon::Star), Make(Icon::Trophy), Make(Icon::MusicNote),
        Make(Icon::Speaker), Make(Icon::Crown), Make(Icon::Chest)};
    // The enum's value is the index, so the table must keep the enum's order, and a new icon needs
    // an entry here as well as a case in Make.
    return all[static_cast<int>(icon)];
}

}  // namespace uikit::Icons
