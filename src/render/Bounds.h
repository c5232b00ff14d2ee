#pragma once

#include <cmath>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "render/ColumnMath.h"

namespace render {

// Axis-aligned box as centre and half sizes.
struct Bounds {
    engine::Vector3 center;
    engine::Vector3 extents;

    static Bounds FromMinMax(const engine::Vector3& lo, const engine::Vector3& hi) {
        return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
    engine::Vector3 min() const { return center - extents; }
    engine::Vector3 max() const { return center + extents; }
    engine::Vector3 size() const { return extents * 2.0f; }

    bool Contains(const engine::Vector3& p) const {
        for (int i = 0; i < 3; ++i)
            if (std::fabs(p[i] - center[i]) > extents[i]) return false;
        return true;
    }

    // The smallest axis-aligned box holding this box after the transform.
    Bounds Transformed(const engine::Matrix4x4& m) const {
        Bounds out;
        column_math::TransformBox(m, center, extents, out.center, out.extents);
        return out;
    }
};

}  // namespace render
