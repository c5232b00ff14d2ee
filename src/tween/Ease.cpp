/*
 * Turns a progress value into an eased one and maps eases to and from their names. Evaluate
 * settles both ends first, then sends the ease to a curve formula, passing on the shape numbers
 * that ForEase has sorted into their fields. Flash eases call back into Evaluate with a plain ease
 * for each rise or fall. The name table is indexed by the enum's numeric value, so both lookups
 * depend on it keeping the enum's order.
 */
#include "tween/Ease.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "engine/math/Mathf.h"

namespace tween {
namespace {

constexpr float kPi = engine::Mathf::PI;

// Four parabolas of equal steepness, each shifted to its own low point. As n is d squared, the
// first reaches 1 at t = 1/d; the second bottoms out at 0.75 and is back at 1 at t = 2/d, since n
// * (0.5/d)^2 is 0.25. Changing one constant alone breaks these joins.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Amplitude below 1 cannot reach the end value, so the standard form clamps it.
struct ElasticShape {
    float amplitude;
    float period;
    // Time offset that makes the sine equal -1/amplitude where the exponential is 1, so the
    // product there is exactly -1.
    float shift;
};

ElasticShape MakeElastic(EaseParams p, float defaultPeriod) {
    ElasticShape e{p.amplitude, p.period > 0.0f ? p.period : defaultPeriod, 0.0f};
    if (e.amplitude < 1.0f) {
        e.amplitude = 1.0f;
        e.shift = e.period / 4.0f;
    } else {
        // Amplitude 2 with period 0.3 gives asin(0.5) = pi/6 and a shift of 0.025. At amplitude 1
        // this equals the quarter period used above.
        e.shift = e.period / (2.0f * kPi) * std::asin(1.0f / e.amplitude);
    }
    return e;
}

float InElastic(float t, EaseParams p) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    ElasticShape e = MakeElastic(p, 0.3f);
    t -= 1.0f;
    return -(e.amplitude * std::pow(2.0f, 10.0f * t) * std::sin((t - e.shift) * 2.0f * kPi / e.period));
}

float OutElastic(float t, EaseParams p) {
    // The exponential shrinks to 2^-10 but not to zero, so the formula alone would miss the end
    // value slightly.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    ElasticShape e = MakeElastic(p, 0.3f);
    return e.amplitude * std::pow(2.0f, -10.0f * t) * std::sin((t - e.shift) * 2.0f * kPi / e.period) + 1.0f;
}

float InOutElastic(float t, EaseParams p) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    ElasticShape e = MakeElastic(p, 0.45f);
    // u runs from -1 to 1, and both halves give 0.5 at u = 0, where the wave is -1/amplitude.
    float u = 2.0f * t - 1.0f;
    float wave = std::sin((u - e.shift) * 2.0f * kPi / e.period);
    if (u < 0.0f) return -0.5f * e.amplitude * std::pow(2.0f, 10.0f * u) * wave;
    return 0.5f * e.amplitude * std::pow(2.0f, -10.0f * u) * wave + 1.0f;
}

// Negative while t < s / (s + 1), about 0.63 for the default overshoot; this is the pull back
// before the start.
float InBack(float t, float s) { return t * t * ((s + 1.0f) * t - s); }
float OutBack(float t, float s) {
    t -= 1.0f;
    return t * t * ((s + 1.0f) * t + s) + 1.0f;
}
float InOutBack(float t, float s) {
    // Each half is squeezed into half the time and height, so s is enlarged to keep the overshoot
    // visible.
    s *= 1.525f;
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * (t * t * ((s + 1.0f) * t - s));
    t -= 2.0f;
    return 0.5f * (t * t * ((s + 1.0f) * t + s) + 2.0f);
}

float InPower(float t, int n) { return std::pow(t, static_cast<float>(n)); }
float OutPower(float t, int n) { return 1.0f - std::pow(1.0f - t, static_cast<float>(n)); }
float InOutPower(float t, int n) {
    // The factor 2^(n-1) brings the first half to 0.5 at the middle: for n = 3, 4 * 0.125.
    if (t < 0.5f) return std::pow(2.0f, static_cast<float>(n - 1)) * std::pow(t, static_cast<float>(n));
    return 1.0f - std::pow(-2.0f * t + 2.0f, static_cast<float>(n)) / 2.0f;
}

}  // namespace

EaseParams EaseParams::ForEase(Ease ease, float overshootOrAmplitude, float period) {
    EaseParams params;
    params.period = period;
    switch (ease) {
        case Ease::InElastic: case Ease::OutElastic: case Ease::InOutElastic:
            params.amplitude = overshootOrAmplitude;
            break;
        case Ease::Flash: case Ease::InFlash: case Ease::OutFlash: case Ease::InOutFlash:
            // Rounds to the nearest whole count, so 2.6 becomes 3; FlashEase raises anything below
            // 1 to 1.
            params.flashes = static_cast<int>(std::lround(overshootOrAmplitude));
            break;
        default:
            params.overshoot = overshootOrAmplitude;
            break;
    }
    return params;
}

namespace {

// The value rises to the end and falls back `flashes - 1` times, so it always ends
// at the end value; `shape` eases each rise and fall.
float FlashEase(float t, EaseParams p, Ease shape) {
    int flashes = std::max(1, p.flashes);
    // An odd number of segments makes the last one a rise. With 2 flashes there are 3: at t = 0.4
    // scaled is 1.2, index is 1 and local is 0.2 for a linear shape, so the falling segment
    // returns 0.8.
    int segments = 2 * flashes - 1;
    float scaled = t * static_cast<float>(segments);
    int index = std::min(segments - 1, static_cast<int>(scaled));
    float local = Evaluate(shape, scaled - static_cast<float>(index));
    return index % 2 == 0 ? local : 1.0f - local;
}

}  // namespace

float Evaluate(Ease ease, float t, EaseParams p) {
    // Clamps progress outside the range and makes both ends exact, which InExpo needs, as its
    // formula gives 2^-10 at 0. It also keeps the square roots of the circular eases off negative
    // numbers.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine: return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InQuad: return InPower(t, 2);
        case Ease::OutQuad: return OutPower(t, 2);
        case Ease::InOutQuad: return InOutPower(t, 2);
        case Ease::InCubic: return InPower(t, 3);
        case Ease::OutCubic: return OutPower(t, 3);
        case Ease::InOutCubic: return InOutPower(t, 3);
        case Ease::InQuart: return InPower(t, 4);
        case Ease::OutQuart: return OutPower(t, 4);
        case Ease::InOutQuart: return InOutPower(t, 4);
        case Ease::InQuint: return InPower(t, 5);
        case Ease::OutQuint: return OutPower(t, 5);
        case Ease::InOutQuint: return InOutPower(t, 5);
        case Ease::InExpo: return std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - (2.0f * t - 2.0f) * (2.0f * t - 2.0f)) + 1.0f) / 2.0f;
        case Ease::InElastic: return InElastic(t, p);
        case Ease::OutElastic: return OutElastic(t, p);
        case Ease::InOutElastic: return InOutElastic(t, p);
        case Ease::InBack: return InBack(t, p.overshoot);
        case Ease::OutBack: return OutBack(t, p.overshoot);
        case Ease::InOutBack: return InOutBack(t, p.overshoot);
        // Flipping both time and value turns the out curve into the in curve; the in-out case
        // below joins a half-size copy of each at 0.5.
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
        case Ease::Flash: return FlashEase(t, p, Ease::Linear);
        case Ease::InFlash: return FlashEase(t, p, Ease::InQuad);
        case Ease::OutFlash: return FlashEase(t, p, Ease::OutQuad);
        case Ease::InOutFlash: return FlashEase(t, p, Ease::InOutQuad);
    }
    // Reached for a value that is no enumerator, which then acts as linear.
    return t;
}

namespace {

// Position is the enum value: a new ease needs its name at the same place here and the array size
// raised.
constexpr std::array<const char*, 35> kNames = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InElastic", "OutElastic", "InOutElastic",
    "InBack", "OutBack", "InOutBack",
    "InBounce", "OutBounce", "InOutBounce",
    "Flash", "InFlash", "OutFlash", "InOutFlash",
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter because std::tolower is undefined for negative char values.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

// Compares whole names, so an empty or partial one finds nothing.
std::optional<Ease> EaseFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (EqualsIgnoringCase(name, kNames[i])) return static_cast<Ease>(i);
    return std::nullopt;
}

const char* EaseName(Ease ease) {
    // A negative value wraps to a huge index and so also falls back to "Linear", in line with
    // Evaluate.
    auto index = static_cast<size_t>(ease);
    return index < kNames.size() ? kNames[index] : "Linear";
}

}  // namespace tween
