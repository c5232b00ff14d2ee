/*
 * Runs punch and shake tweens frame by frame and judges the whole path, not single values. Record
 * gives each run its own manager and collects what the tween writes; the rotation tests drive a
 * manager directly and watch the angle instead. The checks bound the path by the requested
 * strength, demand that it moves noticeably, and require the last value to equal the start
 * exactly. That last rule matters because any remainder would add up over repeated effects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tween/TweenManager.h"

namespace tween {
namespace {

using engine::Quaternion;
using engine::Vector3;

struct Recorded {
    Vector3 start;
    std::vector<Vector3> values;
    // Needs at least one recorded value, since back() on an empty vector is undefined.
    Vector3 last() const { return values.back(); }
};

// A power of two, so adding up frames brings no rounding error into the elapsed time.
constexpr float kFrame = 1.0f / 64.0f;

template <class MakeTween>
Recorded Record(Vector3 start, float seconds, MakeTween make, uint64_t seed = 7) {
    // A manager with a fixed seed for each run makes random shakes repeatable and keeps runs
    // apart.
    TweenManager manager(seed);
    Recorded r{start, {}};
    Vector3 value = start;
    make(manager, [&] { return value; }, [&](Vector3 v) {
        value = v;
        r.values.push_back(v);
    });
    // Runs half a second past the duration, so the final write of the tween is among the values.
    for (float t = 0; t < seconds + 0.5f; t += kFrame) manager.Update(kFrame, kFrame);
    return r;
}

struct PunchCase {
    Vector3 punch;
    float duration;
    int vibrato;
    float elasticity;
};

const PunchCase kPunches[] = {
    {{0.05f, -0.2f, 0.05f}, 1.5f, 10, 1.0f},
    {{0, 0, 15}, 1.0f, 10, 1.0f},
    {{0.3f, 0.3f, 0.3f}, 1.0f, 10, 0.0f},
    {{2, 0, 0}, 0.4f, 1, 0.5f},
};

TEST(Punch, OscillatesAroundTheStartAndEndsExactlyThere) {
    for (const PunchCase& c : kPunches) {
        SCOPED_TRACE("elasticity " + std::to_string(c.elasticity) + " vibrato " + std::to_string(c.vibrato));
        Vector3 start{1, 2, 3};
        Recorded r = Record(start, c.duration, [&](TweenManager& m, auto g, auto s) {
            m.Punch(g, s, c.punch, c.duration, c.vibrato, c.elasticity);
        });
        EXPECT_EQ(r.last(), start);
        float along = 0.0f, against = 0.0f;
        for (const Vector3& v : r.values) {
            // The offset projected onto the punch, as a fraction of it: 0 is the start, 1 the full
            // punch, and a negative number lies on the far side.
            float d = Vector3::Dot(v - start, c.punch) / c.punch.sqrMagnitude();
            along = std::max(along, d);
            against = std::min(against, d);
            // Takes away the part along the punch; what is left is the sideways drift.
            EXPECT_LT((v - start - c.punch * d).magnitude(), 1e-4f);  // stays on the punch line
        }
        EXPECT_GT(along, 0.5f);
        EXPECT_LE(along, 1.0f);
        // Without elasticity the value must not swing behind the start, apart from rounding.
        // Otherwise the swing back grows with elasticity: at 0.5 it must pass -0.125, at 1 it must
        // pass -0.25.
        if (c.elasticity == 0.0f) EXPECT_GE(against, -1e-6f);
        else EXPECT_LT(against, -0.25f * c.elasticity);
    }
}

TEST(Punch, RotationPunchReturnsToTheExactStartRotation) {
    TweenManager manager;
    Quaternion start = Quaternion::Euler(10, 20, 30);
    Quaternion rotation = start;
    float widest = 0.0f;
    manager.PunchRotation([&] { return rotation; }, [&](Quaternion q) {
        rotation = q;
        widest = std::max(widest, Quaternion::Angle(q, start));
    }, {0, 0, 20}, 1.0f, 10, 1.0f);
    // 80 frames are 1.25 seconds, enough for the one-second punch to finish.
    for (int i = 0; i < 80; ++i) manager.Update(kFrame, kFrame);
    EXPECT_EQ(rotation, start);
    EXPECT_GT(widest, 10.0f);
    // The extra 0.01 degree leaves room for rounding in the angle calculation.
    EXPECT_LE(widest, 20.01f);
}

struct ShakeCase {
    Vector3 strength;
    float duration;
    int vibrato;
    float randomness;
    bool fadeOut;
};

const ShakeCase kShakes[] = {
    {{1, 1, 1}, 4.0f, 10, 90.0f, true},
    {{0, 0, 100}, 0.3f, 4, 70.0f, false},
    {{0.5f, 0.2f, 0}, 1.0f, 20, 180.0f, true},
    {{3, 0, 0}, 1.0f, 10, 0.0f, false},
};

TEST(Shake, StaysWithinStrengthOnItsAxesAndEndsAtTheStart) {
    for (const ShakeCase& c : kShakes) {
        SCOPED_TRACE("vibrato " + std::to_string(c.vibrato));
        Vector3 start{-1, 0.5f, 2};
        Recorded r = Record(start, c.duration, [&](TweenManager& m, auto g, auto s) {
            m.Shake(g, s, c.duration, c.strength, c.vibrato, c.randomness, c.fadeOut);
        });
        EXPECT_EQ(r.last(), start);
        float largest = 0.0f;
        for (const Vector3& v : r.values) {
            Vector3 offset = v - start;
            // Each axis has its own limit, so an axis with strength 0 has to stay still within the
            // tolerance.
            for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::fabs(offset[axis]), c.strength[axis] + 1e-4f);
            largest = std::max(largest, offset.magnitude());
        }
        // A shake that never moved would pass the limits above. For strength (3, 0, 0) the largest
        // offset must exceed 0.9.
        EXPECT_GT(largest, 0.3f * c.strength.magnitude());
    }
}

TEST(Shake, WithoutRandomnessASingleAxisSwingsFullyFromSideToSide) {
    Vector3 start{0, 0, 0};
    Recorded r = Record(start, 1.0f, [](TweenManager& m, auto g, auto s) { m.Shake(g, s, 1.0f, {3, 0, 0}, 4, 0.0f, false); });
    float lowest = 0.0f, highest = 0.0f;
    for (const Vector3& v : r.values) {
        lowest = std::min(lowest, v.x);
        highest = std::max(highest, v.x);
    }
    // With no randomness and no fade, both sides must come within 0.1 of the full strength 3.
    EXPECT_NEAR(highest, 3.0f, 0.1f);
    EXPECT_NEAR(lowest, -3.0f, 0.1f);
}

TEST(Shake, FadingOutShrinksTheLaterOffsets) {
    Vector3 start{0, 0, 0};
    float duration = 2.0f;
    Recorded r = Record(start, duration, [&](TweenManager& m, auto g, auto s) { m.Shake(g, s, duration, {1, 1, 1}, 10, 90.0f, true); });
    size_t half = r.values.size() / 2;
    float early = 0.0f, late = 0.0f;
    // The conditional chooses which of the two maxima to read and to update. The later half must
    // stay below three quarters of the earlier peak.
    for (size_t i = 0; i < r.values.size(); ++i) (i < half ? early : late) = std::max(i < half ? early : late, r.values[i].magnitude());
    EXPECT_LT(late, early * 0.75f);
}

TEST(Shake, TheSameSeedGivesTheSameShakeAndAnotherSeedAnother) {
    auto shake = [](uint64_t seed) {
        return Record({0, 0, 0}, 1.0f, [](TweenManager& m, auto g, auto s) { m.Shake(g, s, 1.0f, {1, 1, 1}); }, seed).values;
    };
    std::vector<Vector3> first = shake(11), again = shake(11), other = shake(12);
    EXPECT_EQ(first, again);
    // Guards against a seed that is ignored, which would still pass the equality check above.
    EXPECT_NE(first, other);
}

TEST(Shake, RotationShakeReturnsToTheExactStartRotation) {
    TweenManager manager;
    Quaternion start = Quaternion::Euler(0, 45, 0);
    Quaternion rotation = start;
    manager.ShakeRotation([&] { return rotation; }, [&](Quaternion q) { rotation = q; }, 0.3f, {0, 0, 100}, 4, 70.0f, true);
    int moved = 0;
    // 40 frames are 0.625 seconds, about twice the duration. The shake itself covers some 19
    // frames, and more than 5 of them must be over one degree from the start.
    for (int i = 0; i < 40; ++i) {
        manager.Update(kFrame, kFrame);
        if (Quaternion::Angle(rotation, start) > 1.0f) ++moved;
    }
    EXPECT_GT(moved, 5);
    EXPECT_EQ(rotation, start);
}

}  // namespace
}  // namespace tween
