#pragma once

#include <optional>
#include <string_view>

namespace tween {

// The standard Penner easing equations, plus the flash family.
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    Flash, InFlash, OutFlash, InOutFlash,
};

inline constexpr float kDefaultOvershoot = 1.70158f;

// Shape parameters of the eases that take them: `overshoot` for back eases,
// `amplitude` (below 1 means 1) and `period` (0 picks the standard 0.3, or 0.45 for
// in-out) for elastic eases, `flashes` for flash eases.
struct EaseParams {
    float overshoot = kDefaultOvershoot;
    float amplitude = 1.0f;
    float period = 0.0f;
    int flashes = 1;

    // The one shape number a tween's SetEase takes, read as the ease understands it.
    static EaseParams ForEase(Ease ease, float overshootOrAmplitude, float period);
};

// Eased progress for t in [0, 1]; 0 at 0 and 1 at 1 for every ease.
float Evaluate(Ease ease, float t, EaseParams params = {});

// Reads the names used in data files ("OutBack", "outBack", "InOutSine" ...);
// nullopt for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);
const char* EaseName(Ease ease);

}  // namespace tween
