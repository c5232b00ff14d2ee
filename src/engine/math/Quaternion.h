/*
 * Represents rotations as quaternions and builds, combines, blends and measures them. AngleAxis is
 * the basic builder, from which Euler composes its three turns, and eulerAngles takes a rotation
 * apart again in the same order. Slerp and RotateTowards both end in SlerpUnclamped, differing in
 * how they choose t. The constructor and the product do not normalize, so callers keep the length
 * at 1, with Normalize there to remove drift.
 */
#pragma once

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace engine {

// Unit quaternion (x, y, z, w). Euler angles are in degrees, applied z first,
// then x, then y, so a positive yaw turns an object clockwise seen from above.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    // The right operand acts first: (a * b) * v equals a * (b * v) for unit quaternions. Swapping
    // the operands generally gives another rotation.
    constexpr Quaternion operator*(const Quaternion& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y,
                w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x,
                w * q.w - x * q.x - y * q.y - z * q.z};
    }

    // Rotates a vector by this quaternion.
    constexpr Vector3 operator*(const Vector3& v) const {
        // t = 2 * cross(q.xyz, v); v' = v + w * t + cross(q.xyz, t)
        Vector3 u{x, y, z};
        // This shortcut needs no inverse, but it holds only for unit length; any other length
        // distorts the result.
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }

    // Compares components exactly, so q and -q differ here although they describe the same
    // rotation; Angle treats them as equal.
    constexpr bool operator==(const Quaternion&) const = default;

    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }

    // Dividing the conjugate by the squared length makes this a true inverse for non-unit input
    // too. A zero quaternion has none and gives identity.
    static constexpr Quaternion Inverse(const Quaternion& q) {
        float n = Dot(q, q);
        if (n <= 0.0f) return identity();
        return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
    }

    static Quaternion Normalize(const Quaternion& q) {
        float n = std::sqrt(Dot(q, q));
        if (n < 1e-12f) return identity();
        return {q.x / n, q.y / n, q.z / n, q.w / n};
    }
    Quaternion normalized() const { return Normalize(*this); }

    static Quaternion AngleAxis(float degrees, const Vector3& axis) {
        Vector3 a = axis.normalized();
        // A quaternion stores half the angle: a turn of 90 degrees has w = cos(45 degrees), about
        // 0.7071.
        float half = degrees * Mathf::Deg2Rad * 0.5f;
        float s = std::sin(half);
        return {a.x * s, a.y * s, a.z * s, std::cos(half)};
    }

    static Quaternion Euler(float ex, float ey, float ez) {
        return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) * AngleAxis(ez, Vector3::forward());
    }
    static Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }

    // Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const {
        Quaternion q = Normalize(*this);
        // Rotation matrix elements needed for the y-x-z decomposition.
        float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
        float m02 = 2 * (q.x * q.z + q.w * q.y);
        float m10 = 2 * (q.x * q.y + q.w * q.z);
        float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
        float m12 = 2 * (q.y * q.z - q.w * q.x);
        float m20 = 2 * (q.x * q.z - q.w * q.y);
        float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
        // Rounding can push the sine slightly past 1, where asin would return NaN.
        float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
        float ex = std::asin(sx);
        float ey, ez;
        if (std::fabs(sx) < 0.99999f) {
            ey = std::atan2(m02, m22);
            ez = std::atan2(m10, m11);
        } else {
            // With pitch near 90 degrees either way, yaw and roll turn about the same line and the
            // terms used above shrink towards 0. Roll is fixed at 0 and yaw takes the whole turn.
            ey = std::atan2(-m20, m00);
            ez = 0.0f;
        }
        auto wrap = [](float rad) {
            float d = Mathf::Repeat(rad * Mathf::Rad2Deg, 360.0f);
            // Rounding noise just below zero would wrap to almost 360, so it is reported as 0.
            return d >= 359.9999f ? 0.0f : d;
        };
        return {wrap(ex), wrap(ey), wrap(ez)};
    }

    // Angle in degrees between two rotations.
    static float Angle(const Quaternion& a, const Quaternion& b) {
        // The absolute value makes q and -q count as one rotation, which keeps the result within 0
        // to 180 degrees.
        float d = std::fabs(Dot(Normalize(a), Normalize(b)));
        d = d > 1.0f ? 1.0f : d;
        return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
    }

    static Quaternion SlerpUnclamped(const Quaternion& a, Quaternion b, float t) {
        float cosTheta = Dot(a, b);
        if (cosTheta < 0.0f) {
            // Negating b keeps its rotation but puts it on the nearer side of a, so the blend
            // takes the shorter way.
            b = {-b.x, -b.y, -b.z, -b.w};
            cosTheta = -cosTheta;
        }
        // Close to parallel, sin(theta) nears 0 and the division below loses precision. A
        // normalized straight blend is almost identical over so small an arc.
        if (cosTheta > 0.9995f) {
            return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
        }
        float theta = std::acos(cosTheta);
        float s = std::sin(theta);
        float wa = std::sin((1 - t) * theta) / s;
        float wb = std::sin(t * theta) / s;
        return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    }
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }

    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
        float angle = Angle(from, to);
        // Also keeps the division below from having a zero divisor. With 90 degrees between the
        // two and a limit of 30, t is 1/3; the cap at 1 prevents overshoot.
        if (angle == 0.0f) return to;
        return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / angle));
    }

    static Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
        Vector3 f = from.normalized(), t = to.normalized();
        float d = Vector3::Dot(f, t);
        if (d >= 1.0f - 1e-6f) return identity();
        // Opposite directions have a vanishing cross product, so any perpendicular axis serves for
        // the half turn. The second choice covers f lying along the right axis.
        if (d <= -1.0f + 1e-6f) {
            Vector3 axis = Vector3::Cross(Vector3::right(), f);
            if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), f);
            return AngleAxis(180.0f, axis);
        }
        Vector3 c = Vector3::Cross(f, t);
        // The cross product has length sin(angle) and w is 1 + cos(angle), which normalizes to the
        // half-angle form without trigonometry: at 90 degrees both are 1, giving 0.7071 each.
        return Normalize({c.x, c.y, c.z, 1.0f + d});
    }
};

}  // namespace engine
