#pragma once

#include <vector>

#include "engine/math/Vector3.h"
#include "tween/ShakeRandom.h"

namespace tween {

// An offset from the start value over progress u in [0, 1]; zero at both ends, so
// punches and shakes come back exactly to where they started.
class OffsetPath {
public:
    virtual ~OffsetPath() = default;
    virtual engine::Vector3 At(float u) const = 0;
};

// Swings along `punch` and back, `halfSwings` times, the amplitude falling linearly
// to zero. Swings against the punch direction are scaled by `elasticity` (0: the
// value only moves towards the punch, 1: as far the other way).
class PunchPath final : public OffsetPath {
public:
    PunchPath(engine::Vector3 punch, int halfSwings, float elasticity);
    engine::Vector3 At(float u) const override;

private:
    engine::Vector3 punch_;
    int halfSwings_;
    float elasticity_;
};

struct ShakeSettings {
    engine::Vector3 strength;
    int vibrato = 10;          // direction changes per second
    float randomness = 90.0f;  // degrees each new direction may stray from the opposite of the last
    bool fadeOut = true;       // strength falls linearly to zero
};

// Visits random offsets of the given strength in turn, then returns to zero.
class ShakePath final : public OffsetPath {
public:
    ShakePath(const ShakeSettings& settings, float duration, ShakeRandom& random);
    engine::Vector3 At(float u) const override;
    const std::vector<engine::Vector3>& waypoints() const { return waypoints_; }

private:
    std::vector<engine::Vector3> waypoints_;  // first and last are zero
};

// How many swings or direction changes a punch or shake of this duration makes.
int OscillationCount(int vibrato, float duration);

}  // namespace tween
