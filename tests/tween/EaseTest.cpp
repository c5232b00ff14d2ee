/*
 * Compares the easing functions and the keyed curve with numbers worked out by hand. A table
 * drives the middle and end checks for the ordinary eases and also the name round trip, so a new
 * row is covered by both. The flash eases are not in the table, since their shape depends on a
 * count, and have their own test. Curves are checked at keys, between keys and outside them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tween/Curve.h"
#include "tween/Ease.h"

namespace tween {
namespace {

struct EaseCase {
    Ease ease;
    float atHalf;  // closed-form value of the standard equation at t = 0.5
};

// Values worked out from the published equations (back overshoot 1.70158, elastic
// amplitude 1 and period 0.3 / 0.45), not from this implementation.
const EaseCase kEaseCases[] = {
    {Ease::Linear, 0.5f},
    {Ease::InSine, 0.29289322f}, {Ease::OutSine, 0.70710678f}, {Ease::InOutSine, 0.5f},
    {Ease::InQuad, 0.25f}, {Ease::OutQuad, 0.75f}, {Ease::InOutQuad, 0.5f},
    {Ease::InCubic, 0.125f}, {Ease::OutCubic, 0.875f}, {Ease::InOutCubic, 0.5f},
    {Ease::InQuart, 0.0625f}, {Ease::OutQuart, 0.9375f}, {Ease::InOutQuart, 0.5f},
    {Ease::InQuint, 0.03125f}, {Ease::OutQuint, 0.96875f}, {Ease::InOutQuint, 0.5f},
    {Ease::InExpo, 0.03125f}, {Ease::OutExpo, 0.96875f}, {Ease::InOutExpo, 0.5f},
    {Ease::InCirc, 0.13397460f}, {Ease::OutCirc, 0.86602540f}, {Ease::InOutCirc, 0.5f},
    {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f}, {Ease::InOutElastic, 0.5f},
    {Ease::InBack, -0.0876975f}, {Ease::OutBack, 1.0876975f}, {Ease::InOutBack, 0.5f},
    {Ease::InBounce, 0.234375f}, {Ease::OutBounce, 0.765625f}, {Ease::InOutBounce, 0.5f},
};

TEST(Ease, EveryEaseMatchesTheStandardEquationAtStartMiddleAndEnd) {
    for (const EaseCase& c : kEaseCases) {
        SCOPED_TRACE(EaseName(c.ease));
        // The ends are compared exactly. The plain exponential formula gives 2^-10 at 0, about
        // 0.001, so such an ease has to treat its ends apart.
        EXPECT_EQ(Evaluate(c.ease, 0.0f), 0.0f);
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.atHalf, 1e-5f);
        EXPECT_EQ(Evaluate(c.ease, 1.0f), 1.0f);
    }
}

TEST(Ease, ShapesBetweenTheTableValues) {
    struct Case { Ease ease; float t; float expected; };
    const Case cases[] = {
        {Ease::InOutCubic, 0.25f, 0.0625f},            // 4t^3
        {Ease::InOutCubic, 0.75f, 0.9375f},            // 1 - (-2t+2)^3 / 2
        {Ease::OutBounce, 0.2f, 0.3025f},              // 7.5625 t^2
        {Ease::OutBounce, 0.9f, 0.988125f},            // third bounce
        {Ease::InOutBack, 0.25f, -0.0996818f},         // overshoot scaled by 1.525
        {Ease::InOutExpo, 0.25f, 0.015625f},           // 2^(20t-10) / 2
        {Ease::OutElastic, 0.1f, 1.25f},               // 2^-1 sin(0.025 * 2pi / 0.3) + 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(Ease, ShapeNumberMeansOvershootAmplitudeOrFlashCount) {
    // The number is the overshoot here. With 0 the equation shrinks to t^3, which is 0.125 at one
    // half.
    EXPECT_NEAR(Evaluate(Ease::InBack, 0.5f, EaseParams::ForEase(Ease::InBack, 0.0f, 0.0f)), 0.125f, 1e-6f);
    // With overshoot 3: 1 + 4 * (-0.5)^3 + 3 * (-0.5)^2 = 1 - 0.5 + 0.75 = 1.25.
    EXPECT_NEAR(Evaluate(Ease::OutBack, 0.5f, EaseParams::ForEase(Ease::OutBack, 3.0f, 0.0f)), 1.25f, 1e-6f);
    // Amplitude 2, period 0.3: s = 0.3 / 2pi * asin(1/2) = 0.025; 2 * 2^-1 * sin(0.075 * 2pi / 0.3) + 1.
    EXPECT_NEAR(Evaluate(Ease::OutElastic, 0.1f, EaseParams::ForEase(Ease::OutElastic, 2.0f, 0.0f)), 2.0f, 1e-5f);
    // For a flash ease the same argument is the count instead, and the overshoot keeps its
    // default.
    EaseParams flashes = EaseParams::ForEase(Ease::Flash, 3.0f, 0.0f);
    EXPECT_EQ(flashes.flashes, 3);
    EXPECT_EQ(flashes.overshoot, kDefaultOvershoot);
}

TEST(Ease, FlashAlwaysEndsAtTheEndAndFlashesTheAskedNumberOfTimes) {
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.5f), 0.5f, 1e-6f);  // one flash: straight
    EaseParams three;
    three.flashes = 3;
    // Five segments: up, down, up, down, up.
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.2f - 1e-4f, three), 1.0f, 1e-3f);
    // Each segment lasts 0.2 and runs the full range, a slope of 5. Sampling 0.0001 before the
    // turn is off by about 0.0005, inside the tolerance. At 0.5 the third segment is halfway up.
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.4f - 1e-4f, three), 0.0f, 1e-3f);
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.5f, three), 0.5f, 1e-5f);
    // An odd number of segments finishes on an upward one, so the value at 1 is 1.
    for (Ease e : {Ease::Flash, Ease::InFlash, Ease::OutFlash, Ease::InOutFlash})
        EXPECT_EQ(Evaluate(e, 1.0f, three), 1.0f);
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRejected) {
    EXPECT_EQ(EaseFromName("OutBack"), Ease::OutBack);
    // The first letter may be lower case.
    EXPECT_EQ(EaseFromName("inOutSine"), Ease::InOutSine);
    EXPECT_EQ(EaseFromName("Linear"), Ease::Linear);
    // Starts with a valid name, so matching only a prefix would wrongly accept it.
    EXPECT_EQ(EaseFromName("OutBackwards"), std::nullopt);
    EXPECT_EQ(EaseFromName(""), std::nullopt);
    for (const EaseCase& c : kEaseCases) EXPECT_EQ(EaseFromName(EaseName(c.ease)), c.ease);
}

TEST(Curve, InterpolatesKeysWithTheirTangentsAndHoldsOutside) {
    Curve linear = Curve::Linear01();
    EXPECT_NEAR(linear.Evaluate(0.3f), 0.3f, 1e-6f);
    EXPECT_EQ(linear.Evaluate(-1.0f), 0.0f);
    EXPECT_EQ(linear.Evaluate(2.0f), 1.0f);

    // Flat tangents give smoothstep between the keys.
    Curve smooth({{1.0f, 2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}});
    // The keys were given with the later one first, so the curve has to order them by time.
    // Halfway, smoothstep gives 0.5, scaled by the end value 2 to 1.
    EXPECT_NEAR(smooth.Evaluate(0.5f), 1.0f, 1e-6f);
    // Smoothstep is 3t^2 - 2t^3: at 0.25 that is 0.1875 - 0.03125 = 0.15625, doubled to 0.3125.
    EXPECT_NEAR(smooth.Evaluate(0.25f), 2.0f * (3 * 0.0625f - 2 * 0.015625f), 1e-6f);

    Curve bump({{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
    EXPECT_NEAR(bump.Evaluate(0.5f), 1.0f, 1e-6f);
    // Halfway through the second span, which falls from 1 to 0, so the segment is chosen by time
    // and t is measured within it.
    EXPECT_NEAR(bump.Evaluate(0.75f), 0.5f, 1e-6f);
}

}  // namespace
}  // namespace tween
