#pragma once

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "render/DrawList2D.h"

namespace uikit {

// A 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty). UI elements only ever
// rotate about the screen normal, so the full 3D transform is not needed.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2D Translation(engine::Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2D Scale(engine::Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // Counter-clockwise on screen for positive degrees, as a z rotation reads with y up.
    static Affine2D Rotation(float degrees) {
        float r = degrees * engine::Mathf::Deg2Rad;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }

    engine::Vector2 Apply(engine::Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    // This map applied after o.
    Affine2D operator*(const Affine2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    float determinant() const { return a * d - b * c; }

    // A degenerate map (zero scale) inverts to one that sends everything far away, so
    // nothing hidden by a zero scale can be hit.
    Affine2D Inverse() const {
        float det = determinant();
        if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 1e30f, 1e30f};
        float inv = 1.0f / det;
        Affine2D r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }

    // How much a unit length grows, averaged over both axes.
    float uniformScale() const { return std::sqrt(std::fabs(determinant())); }

    // The axis-aligned bounds of a rectangle after the map.
    render::Rect Bounds(const render::Rect& r) const {
        engine::Vector2 p[4] = {Apply({r.x, r.y}), Apply({r.xMax(), r.y}), Apply({r.x, r.yMax()}),
                                Apply({r.xMax(), r.yMax()})};
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const auto& q : p) {
            x0 = std::fmin(x0, q.x);
            x1 = std::fmax(x1, q.x);
            y0 = std::fmin(y0, q.y);
            y1 = std::fmax(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

}  // namespace uikit
