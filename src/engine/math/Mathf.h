/*
 * Stateless float helpers for clamping, blending, comparing and wrapping values, with the factors
 * that convert between degrees and radians.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

// Scalar helpers in the spirit of a game engine's math utilities.
namespace Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1e-6f;

inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// An empty range would divide by zero, so it yields 0 for every v.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
// The tolerance is absolute up to magnitude 1 and then grows with the larger value: around 1000 it
// is 0.01.
inline bool Approximately(float a, float b, float eps = 1e-5f) { return std::fabs(a - b) <= eps * std::max(1.0f, std::max(std::fabs(a), std::fabs(b))); }

// Wraps t into [0, length).
inline float Repeat(float t, float length) {
    float r = t - std::floor(t / length) * length;
    // For a tiny negative t the subtraction can round up to length itself, which lies outside the
    // half-open range.
    return r >= length ? 0.0f : r;
}

// Shortest signed difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference -340 wraps to 20, the short way round.
    float d = Repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

}  // namespace Mathf
}  // namespace engine
