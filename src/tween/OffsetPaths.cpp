/*
 * Computes the offsets that punches and shakes add to a start value. A punch is a formula
 * evaluated afresh at each u: a sine wave under a falling line. A shake draws its random waypoints
 * once, in the constructor, and At only interpolates between them, so going back over the same
 * progress repeats the same offsets.
 */
#include "tween/OffsetPaths.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace tween {

using engine::Vector3;

// Vibrato is a rate, so 10 over 0.5 s gives 5. The floor of 2 leaves a shake at least one waypoint
// between its zero ends, even with a vibrato of 0 or less.
int OscillationCount(int vibrato, float duration) {
    return std::max(2, static_cast<int>(std::lround(static_cast<float>(std::max(vibrato, 0)) * duration)));
}

PunchPath::PunchPath(Vector3 punch, int halfSwings, float elasticity)
    : punch_(punch), halfSwings_(std::max(1, halfSwings)), elasticity_(engine::Mathf::Clamp01(elasticity)) {}

Vector3 PunchPath::At(float u) const {
    if (u <= 0.0f || u >= 1.0f) return Vector3::zero();
    // With 2 half swings, u = 0.25 gives sin(pi / 2) = 1, which the falloff below cuts to 0.75 of
    // the punch.
    float swing = std::sin(engine::Mathf::PI * static_cast<float>(halfSwings_) * u);
    if (swing < 0.0f) swing *= elasticity_;
    return punch_ * (swing * (1.0f - u));
}

namespace {

// Directions live only on the axes that have a strength, so a shake about one axis
// swings fully along it instead of losing amplitude to the other two.
Vector3 Masked(Vector3 v, Vector3 strength) {
    for (int axis = 0; axis < 3; ++axis)
        if (strength[axis] == 0.0f) v[axis] = 0.0f;
    return v;
}

Vector3 RandomDirection(ShakeRandom& random, Vector3 strength) {
    // Samples a cube and rejects points outside the unit ball, which would crowd directions
    // towards the corners, and points too short to normalise well. After 16 misses the diagonal of
    // the active axes is used.
    for (int attempt = 0; attempt < 16; ++attempt) {
        Vector3 v = Masked({random.Range(-1, 1), random.Range(-1, 1), random.Range(-1, 1)}, strength);
        if (v.sqrMagnitude() > 1e-4f && v.sqrMagnitude() <= 1.0f) return v.normalized();
    }
    return Masked(Vector3::one(), strength).normalized();
}

// Roughly opposite the previous direction, turned by up to `randomness` degrees.
Vector3 NextDirection(Vector3 previous, ShakeRandom& random, float randomness, Vector3 strength) {
    float angle = random.Range(-randomness, randomness) * engine::Mathf::Deg2Rad;
    Vector3 side = RandomDirection(random, strength);
    // Removing the part along the previous direction leaves a perpendicular to turn towards.
    side = (side - previous * Vector3::Dot(side, previous)).normalized();
    Vector3 next = Masked(-previous * std::cos(angle) + side * std::sin(angle), strength).normalized();
    // A zero result has no direction, so the shake plainly reverses.
    return next.sqrMagnitude() > 0.0f ? next : -previous;
}

}  // namespace

ShakePath::ShakePath(const ShakeSettings& settings, float duration, ShakeRandom& random) {
    int segments = OscillationCount(settings.vibrato, duration);
    float randomness = engine::Mathf::Clamp(settings.randomness, 0.0f, 180.0f);
    waypoints_.reserve(static_cast<size_t>(segments) + 1);
    waypoints_.push_back(Vector3::zero());
    Vector3 direction = RandomDirection(random, settings.strength);
    for (int i = 1; i < segments; ++i) {
        if (i > 1) direction = NextDirection(direction, random, randomness, settings.strength);
        // With 5 segments the inner waypoints get 0.8, 0.6, 0.4 and 0.2 of the strength.
        float fade = settings.fadeOut ? static_cast<float>(segments - i) / static_cast<float>(segments) : 1.0f;
        waypoints_.push_back(Vector3::Scale(direction, settings.strength) * fade);
    }
    waypoints_.push_back(Vector3::zero());
}

Vector3 ShakePath::At(float u) const {
    if (u <= 0.0f || u >= 1.0f) return Vector3::zero();
    // With 5 segments, u = 0.5 gives 2.5: halfway between waypoints 2 and 3.
    float scaled = u * static_cast<float>(waypoints_.size() - 1);
    // The cap keeps index + 1 inside the list if rounding lifts scaled to the last index.
    size_t index = std::min(waypoints_.size() - 2, static_cast<size_t>(scaled));
    return Vector3::LerpUnclamped(waypoints_[index], waypoints_[index + 1], scaled - static_cast<float>(index));
}

}  // namespace tween
