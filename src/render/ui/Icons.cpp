#include "render/ui/Icons.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace uikit::Icons {
namespace {

using engine::Color;
using engine::Vector2;

struct Frame {
    Vector2 origin;
    float side = 0;
    Vector2 Map(Vector2 unit) const { return origin + unit * side; }
};

// One pixel row of a shape: the inner pixels solid, the two end pixels at their
// coverage, so slanted and curved edges stay smooth without a texture.
void AddSpan(render::DrawList2D& list, float x0, float x1, float row, const Color& color) {
    if (x1 - x0 <= 1e-3f) return;
    auto quad = [&](float left, float right, float coverage) {
        if (right - left <= 0 || coverage <= 0) return;
        render::Quad2D q;
        q.rect = {left, row, right - left, 1};
        q.color = color.WithAlpha(color.a * std::min(coverage, 1.0f));
        list.AddQuad(q);
    };
    float left = std::floor(x0), right = std::floor(x1);
    if (left == right) return quad(left, left + 1, x1 - x0);
    quad(left, left + 1, left + 1 - x0);
    quad(left + 1, right, 1);
    quad(right, right + 1, x1 - right);
}

void AddPolygon(render::DrawList2D& list, const std::vector<Vector2>& points, const Color& color) {
    if (points.size() < 3) return;
    float yMin = points[0].y, yMax = points[0].y;
    for (const auto& p : points) {
        yMin = std::min(yMin, p.y);
        yMax = std::max(yMax, p.y);
    }
    for (float row = std::floor(yMin); row < yMax; row += 1) {
        float y = row + 0.5f;
        if (y < yMin || y > yMax) continue;
        float x0 = 1e30f, x1 = -1e30f;
        for (size_t i = 0; i < points.size(); ++i) {
            Vector2 a = points[i], b = points[(i + 1) % points.size()];
            if ((y < std::min(a.y, b.y)) || (y > std::max(a.y, b.y)) || a.y == b.y) continue;
            float x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
        }
        if (x0 < x1) AddSpan(list, x0, x1, row, color);
    }
}

void AddRing(render::DrawList2D& list, Vector2 c, float outer, float inner, float clipX, const Color& color) {
    for (float row = std::floor(c.y - outer); row < c.y + outer; row += 1) {
        float dy = row + 0.5f - c.y;
        if (std::fabs(dy) >= outer) continue;
        float xo = std::sqrt(outer * outer - dy * dy);
        auto span = [&](float x0, float x1) { AddSpan(list, std::max(x0, clipX), x1, row, color); };
        if (std::fabs(dy) < inner) {
            float xi = std::sqrt(inner * inner - dy * dy);
            span(c.x - xo, c.x - xi);
            span(c.x + xi, c.x + xo);
        } else {
            span(c.x - xo, c.x + xo);
        }
    }
}

void AddShape(render::DrawList2D& list, const IconShape& s, const Frame& f, const Color& color) {
    switch (s.kind) {
        case IconShape::Kind::Box: {
            render::Quad2D q;
            Vector2 p = f.Map({s.box.x, s.box.y});
            q.rect = {p.x, p.y, s.box.width * f.side, s.box.height * f.side};
            q.color = color;
            if (s.cornerRadius > 0) {
                q.shape = render::SpriteShape::RoundedRect;
                q.cornerRadius = s.cornerRadius * f.side;
            }
            list.AddQuad(q);
            break;
        }
        case IconShape::Kind::Disc: {
            render::Quad2D q;
            Vector2 p = f.Map(s.center - Vector2{s.radius, s.radius});
            q.rect = {p.x, p.y, 2 * s.radius * f.side, 2 * s.radius * f.side};
            q.color = color;
            q.shape = render::SpriteShape::Circle;
            list.AddQuad(q);
            break;
        }
        case IconShape::Kind::Polygon: {
            std::vector<Vector2> mapped;
            for (const auto& p : s.points) mapped.push_back(f.Map(p));
            AddPolygon(list, mapped, color);
            break;
        }
        case IconShape::Kind::Ring: {
            float clipX = s.clipMinX < 0 ? -1e30f : f.Map({s.clipMinX, 0}).x;
            AddRing(list, f.Map(s.center), s.radius * f.side, s.innerRadius * f.side, clipX, color);
            break;
        }
    }
}

bool InConvexPolygon(const std::vector<Vector2>& points, Vector2 p) {
    bool positive = false, negative = false;
    for (size_t i = 0; i < points.size(); ++i) {
        Vector2 a = points[i], b = points[(i + 1) % points.size()];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        positive |= cross > 0;
        negative |= cross < 0;
    }
    return !(positive && negative);
}

// How far `p` lies outside the rounded box (negative inside).
float BoxSignedDistance(const IconShape& s, Vector2 p) {
    Vector2 half{s.box.width * 0.5f, s.box.height * 0.5f};
    float r = std::min({s.cornerRadius, half.x, half.y});
    float qx = std::fabs(p.x - (s.box.x + half.x)) - (half.x - r);
    float qy = std::fabs(p.y - (s.box.y + half.y)) - (half.y - r);
    float outside = Vector2{std::max(qx, 0.0f), std::max(qy, 0.0f)}.magnitude();
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

bool InShape(const IconShape& s, Vector2 p) {
    switch (s.kind) {
        case IconShape::Kind::Box: return BoxSignedDistance(s, p) <= 0;
        case IconShape::Kind::Disc: return Vector2::Distance(p, s.center) <= s.radius;
        case IconShape::Kind::Polygon: return InConvexPolygon(s.points, p);
        case IconShape::Kind::Ring: {
            float d = Vector2::Distance(p, s.center);
            return d <= s.radius && d >= s.innerRadius && p.x >= s.clipMinX;
        }
    }
    return false;
}

// A box around the shape in unit lengths: most samples of a picture lie outside most
// of its shapes and are turned away by four comparisons.
struct ShapeBounds {
    const IconShape* shape;
    Vector2 min;
    Vector2 max;
    bool Holds(Vector2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

ShapeBounds BoundsOf(const IconShape& s) {
    // Wider than the shape by far more than rounding, so InShape alone decides every sample near it.
    constexpr float kPad = 1e-3f;
    Vector2 lo, hi;
    switch (s.kind) {
        case IconShape::Kind::Box:
            lo = {s.box.x, s.box.y};
            hi = {s.box.x + s.box.width, s.box.y + s.box.height};
            break;
        case IconShape::Kind::Disc:
        case IconShape::Kind::Ring:
            lo = {s.center.x - s.radius, s.center.y - s.radius};
            hi = {s.center.x + s.radius, s.center.y + s.radius};
            break;
        case IconShape::Kind::Polygon:
            lo = {1e30f, 1e30f};
            hi = {-1e30f, -1e30f};
            for (const Vector2& q : s.points) {
                lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
                hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
            }
            if (s.points.empty()) hi = lo = {0, 0};
            break;
    }
    return {&s, {lo.x - kPad, lo.y - kPad}, {hi.x + kPad, hi.y + kPad}};
}

}  // namespace

void Add(render::DrawList2D& list, Icon icon, const render::Rect& rect, const Color& color) {
    float side = std::min(rect.width, rect.height);
    if (side <= 0 || color.a <= 0) return;
    Frame frame{{rect.x + (rect.width - side) * 0.5f, rect.y + (rect.height - side) * 0.5f}, side};
    for (const auto& shape : Shapes(icon)) AddShape(list, shape, frame, color);
}

bool Covers(Icon icon, Vector2 unitPoint) {
    for (const auto& shape : Shapes(icon)) {
        if (InShape(shape, unitPoint)) return true;
    }
    return false;
}

namespace {

// The shapes whose bounds reach into [lo, hi] along one axis (0 for x, 1 for y).
void Overlapping(const std::vector<const ShapeBounds*>& from, int axis, float lo, float hi,
                 std::vector<const ShapeBounds*>& into) {
    into.clear();
    for (const ShapeBounds* bounds : from) {
        const float min = axis == 0 ? bounds->min.x : bounds->min.y;
        const float max = axis == 0 ? bounds->max.x : bounds->max.y;
        if (max >= lo && min <= hi) into.push_back(bounds);
    }
}

enum class SquareSide { Inside, Outside, Unknown };

float PolygonWinding(const std::vector<Vector2>& points) {
    float twiceArea = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        Vector2 a = points[i], b = points[(i + 1) % points.size()];
        twiceArea += a.x * b.y - b.x * a.y;
    }
    return twiceArea > 0 ? 1.0f : (twiceArea < 0 ? -1.0f : 0.0f);
}

SquareSide PolygonSide(const std::vector<Vector2>& points, Vector2 centre, float reach) {
    const float winding = PolygonWinding(points);
    if (points.size() < 3 || winding == 0) return SquareSide::Unknown;
    bool inside = true;
    for (size_t i = 0; i < points.size(); ++i) {
        Vector2 a = points[i], b = points[(i + 1) % points.size()];
        const float length = (b - a).magnitude();
        if (length <= 0) return SquareSide::Unknown;
        const float distance = winding * ((b.x - a.x) * (centre.y - a.y) - (b.y - a.y) * (centre.x - a.x)) / length;
        if (distance <= -reach) return SquareSide::Outside;
        inside &= distance >= reach;
    }
    return inside ? SquareSide::Inside : SquareSide::Unknown;
}

// Whether every point within `reach` of `centre` is inside the shape, or every one
// outside, told by the distance to the shape's edge; the rasteriser's reach exceeds
// the pixel's half diagonal by far more than rounding, so InShape agrees at each sample.
SquareSide SideOfSquare(const IconShape& s, Vector2 centre, float reach) {
    auto bySignedDistance = [reach](float d) {
        return d <= -reach ? SquareSide::Inside : (d >= reach ? SquareSide::Outside : SquareSide::Unknown);
    };
    switch (s.kind) {
        case IconShape::Kind::Box: return bySignedDistance(BoxSignedDistance(s, centre));
        case IconShape::Kind::Disc: return bySignedDistance(Vector2::Distance(centre, s.center) - s.radius);
        case IconShape::Kind::Polygon: return PolygonSide(s.points, centre, reach);
        case IconShape::Kind::Ring: {
            const float d = Vector2::Distance(centre, s.center);
            if (d >= s.radius + reach || d <= s.innerRadius - reach || centre.x + reach <= s.clipMinX)
                return SquareSide::Outside;
            if (d <= s.radius - reach && d >= s.innerRadius + reach && centre.x - reach >= s.clipMinX)
                return SquareSide::Inside;
            return SquareSide::Unknown;
        }
    }
    return SquareSide::Unknown;
}

// Keeps in `shapes` only those the samples of the square around `centre` must be
// tested against; true when one of them holds the whole square.
bool CoveredWhole(std::vector<const ShapeBounds*>& shapes, Vector2 centre, float reach) {
    size_t kept = 0;
    for (const ShapeBounds* bounds : shapes) {
        const SquareSide side = SideOfSquare(*bounds->shape, centre, reach);
        if (side == SquareSide::Inside) return true;
        if (side == SquareSide::Unknown) shapes[kept++] = bounds;
    }
    shapes.resize(kept);
    return false;
}

}  // namespace

// Every sample of a pixel lies inside the pixel's square, so only the shapes whose
// bounds reach into the square can hold one: those are found per row and then per
// pixel, and most pixels of an icon, far from its strokes, take no sample test. Of the
// shapes left, one that holds the whole pixel settles it, and those clear of it drop out.
render::TexturePtr Rasterise(Icon icon, int sizePixels, const Color& color) {
    int size = std::clamp(sizePixels, 1, 1024);
    constexpr int kSamples = 4;
    // Past the rounding of a pixel's edges, far inside its outermost samples.
    const float slack = 0.01f / static_cast<float>(size);
    std::vector<ShapeBounds> shapes;
    for (const IconShape& shape : Shapes(icon)) shapes.push_back(BoundsOf(shape));
    std::vector<const ShapeBounds*> all, inRow, inPixel;
    for (const ShapeBounds& bounds : shapes) all.push_back(&bounds);
    auto covers = [&inPixel](Vector2 p) {
        for (const ShapeBounds* bounds : inPixel) {
            if (bounds->Holds(p) && InShape(*bounds->shape, p)) return true;
        }
        return false;
    };
    const float edge = 1.0f / static_cast<float>(size);
    // The pixel's half diagonal and a margin far past the rounding of a distance.
    const float reach = 0.75f * edge + 1e-4f;
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4, 0);
    // A pixel's colour depends on its count of covered samples alone.
    std::array<std::array<uint8_t, 4>, kSamples * kSamples + 1> texel;
    for (int hits = 0; hits <= kSamples * kSamples; ++hits) {
        const float coverage = static_cast<float>(hits) / (kSamples * kSamples);
        texel[hits] = {static_cast<uint8_t>(std::lround(std::clamp(color.r, 0.0f, 1.0f) * 255)),
                       static_cast<uint8_t>(std::lround(std::clamp(color.g, 0.0f, 1.0f) * 255)),
                       static_cast<uint8_t>(std::lround(std::clamp(color.b, 0.0f, 1.0f) * 255)),
                       static_cast<uint8_t>(std::lround(std::clamp(color.a * coverage, 0.0f, 1.0f) * 255))};
    }
    for (int y = 0; y < size; ++y) {
        Overlapping(all, 1, static_cast<float>(y) * edge - slack, static_cast<float>(y + 1) * edge + slack, inRow);
        for (int x = 0; x < size; ++x) {
            Overlapping(inRow, 0, static_cast<float>(x) * edge - slack, static_cast<float>(x + 1) * edge + slack,
                        inPixel);
            const Vector2 centre{(static_cast<float>(x) + 0.5f) * edge, (static_cast<float>(y) + 0.5f) * edge};
            const bool whole = !inPixel.empty() && CoveredWhole(inPixel, centre, reach);
            int hits = whole ? kSamples * kSamples : 0;
            for (int sy = 0; sy < kSamples && !whole && !inPixel.empty(); ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    Vector2 unit{(x + (sx + 0.5f) / kSamples) / size, (y + (sy + 0.5f) / kSamples) / size};
                    hits += covers(unit) ? 1 : 0;
                }
            }
            std::copy(texel[hits].begin(), texel[hits].end(), &rgba[(static_cast<size_t>(y) * size + x) * 4]);
        }
    }
    return std::make_shared<render::Texture>(size, size, std::move(rgba));
}

}  // namespace uikit::Icons
