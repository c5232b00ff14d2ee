#pragma once

#include <cmath>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace render::column_math {

// Matrix products and box transforms done a column at a time, four lanes at once. Each
// lane adds its terms in the order the scalar code does and no multiply is fused into
// an add, so every result is bit for bit the scalar one: culling and the poses the game
// reads back must not change with the instructions they are computed by.

#if defined(__SSE2__)

inline __m128 Column(const engine::Matrix4x4& m, int c) { return _mm_loadu_ps(&m.m[c * 4]); }

// a * b, as Matrix4x4::operator* sums it: from zero, k = 0 to 3.
inline engine::Matrix4x4 Product(const engine::Matrix4x4& a, const engine::Matrix4x4& b) {
    const __m128 a0 = Column(a, 0), a1 = Column(a, 1), a2 = Column(a, 2), a3 = Column(a, 3);
    engine::Matrix4x4 r;
    for (int c = 0; c < 4; ++c) {
        const float* bc = &b.m[c * 4];
        __m128 s = _mm_setzero_ps();
        s = _mm_add_ps(s, _mm_mul_ps(a0, _mm_set1_ps(bc[0])));
        s = _mm_add_ps(s, _mm_mul_ps(a1, _mm_set1_ps(bc[1])));
        s = _mm_add_ps(s, _mm_mul_ps(a2, _mm_set1_ps(bc[2])));
        s = _mm_add_ps(s, _mm_mul_ps(a3, _mm_set1_ps(bc[3])));
        _mm_storeu_ps(&r.m[c * 4], s);
    }
    return r;
}

inline __m128 Abs(__m128 v) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), v); }

inline __m128 Lanes(const engine::Vector3& v) { return _mm_setr_ps(v.x, v.y, v.z, 0.0f); }

// m.MultiplyPoint(center) and the extents Bounds::Transformed gives, in lanes x, y, z
// (the fourth holds w and a fourth extent, which nothing reads).
inline void TransformBoxLanes(const engine::Matrix4x4& m, const engine::Vector3& center,
                              const engine::Vector3& extents, __m128& outCenter, __m128& outExtents) {
    const __m128 c0 = Column(m, 0), c1 = Column(m, 1), c2 = Column(m, 2), c3 = Column(m, 3);
    __m128 p = _mm_mul_ps(c0, _mm_set1_ps(center.x));
    p = _mm_add_ps(p, _mm_mul_ps(c1, _mm_set1_ps(center.y)));
    p = _mm_add_ps(p, _mm_mul_ps(c2, _mm_set1_ps(center.z)));
    p = _mm_add_ps(p, c3);
    const float w = _mm_cvtss_f32(_mm_shuffle_ps(p, p, _MM_SHUFFLE(3, 3, 3, 3)));
    if (w != 0.0f && w != 1.0f) p = _mm_div_ps(p, _mm_set1_ps(w));
    __m128 e = _mm_mul_ps(Abs(c0), _mm_set1_ps(extents.x));
    e = _mm_add_ps(e, _mm_mul_ps(Abs(c1), _mm_set1_ps(extents.y)));
    e = _mm_add_ps(e, _mm_mul_ps(Abs(c2), _mm_set1_ps(extents.z)));
    outCenter = p;
    outExtents = e;
}

inline void TransformBox(const engine::Matrix4x4& m, const engine::Vector3& center, const engine::Vector3& extents,
                         engine::Vector3& outCenter, engine::Vector3& outExtents) {
    __m128 p, e;
    TransformBoxLanes(m, center, extents, p, e);
    alignas(16) float point[4];
    alignas(16) float reach[4];
    _mm_store_ps(point, p);
    _mm_store_ps(reach, e);
    outCenter = {point[0], point[1], point[2]};
    outExtents = {reach[0], reach[1], reach[2]};
}

// Whether |center - otherCenter| > extents + otherExtents on x, y or z.
inline bool ApartOnAnAxis(__m128 center, __m128 extents, __m128 otherCenter, __m128 otherExtents) {
    const __m128 apart = _mm_cmpgt_ps(Abs(_mm_sub_ps(center, otherCenter)), _mm_add_ps(extents, otherExtents));
    return (_mm_movemask_ps(apart) & 0x7) != 0;
}

// Per axis, the rounding allowance of a box test, 1e-4 * (1 + |c| + e + |oc| + oe) summed
// left to right: far more than the rounding at these magnitudes, far less than a brick.
inline __m128 Slack(__m128 center, __m128 extents, __m128 otherCenter, __m128 otherExtents) {
    __m128 sum = _mm_add_ps(_mm_set1_ps(1.0f), Abs(center));
    sum = _mm_add_ps(sum, extents);
    sum = _mm_add_ps(sum, Abs(otherCenter));
    sum = _mm_add_ps(sum, otherExtents);
    return _mm_mul_ps(_mm_set1_ps(1e-4f), sum);
}

// Per axis, how far a box is apart from a volume beyond the slack,
// |c - oc| - ((e + oe) + slack), and how far inside it, (oe - slack) - (|c - oc| + e).
inline void Margins(__m128 center, __m128 extents, __m128 otherCenter, __m128 otherExtents, float apartBy[4],
                    float insideBy[4]) {
    const __m128 slack = Slack(center, extents, otherCenter, otherExtents);
    const __m128 apart = Abs(_mm_sub_ps(center, otherCenter));
    _mm_storeu_ps(apartBy, _mm_sub_ps(apart, _mm_add_ps(_mm_add_ps(extents, otherExtents), slack)));
    _mm_storeu_ps(insideBy, _mm_sub_ps(_mm_sub_ps(otherExtents, slack), _mm_add_ps(apart, extents)));
}

// Whether |c - oc| > (e + oe) + slack on x, y or z.
inline bool ApartWithSlack(__m128 center, __m128 extents, __m128 otherCenter, __m128 otherExtents) {
    const __m128 slack = Slack(center, extents, otherCenter, otherExtents);
    const __m128 reach = _mm_add_ps(_mm_add_ps(extents, otherExtents), slack);
    return (_mm_movemask_ps(_mm_cmpgt_ps(Abs(_mm_sub_ps(center, otherCenter)), reach)) & 0x7) != 0;
}

#else

inline engine::Matrix4x4 Product(const engine::Matrix4x4& a, const engine::Matrix4x4& b) { return a * b; }

inline void TransformBox(const engine::Matrix4x4& m, const engine::Vector3& center, const engine::Vector3& extents,
                         engine::Vector3& outCenter, engine::Vector3& outExtents) {
    outCenter = m.MultiplyPoint(center);
    for (int row = 0; row < 3; ++row) {
        outExtents[row] = std::fabs(m.at(row, 0)) * extents.x + std::fabs(m.at(row, 1)) * extents.y +
                          std::fabs(m.at(row, 2)) * extents.z;
    }
}

#endif

}  // namespace render::column_math
