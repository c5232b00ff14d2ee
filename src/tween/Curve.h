#pragma once

#include <vector>

namespace tween {

// A sampled easing curve: keys joined by cubic Hermite segments, held constant
// outside the first and last key.
struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<CurveKey> keys);

    // Straight from (0, 0) to (1, 1).
    static Curve Linear01();

    float Evaluate(float time) const;
    const std::vector<CurveKey>& keys() const { return keys_; }

private:
    std::vector<CurveKey> keys_;
};

}  // namespace tween
