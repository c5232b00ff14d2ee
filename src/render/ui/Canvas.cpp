#include "render/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/math/Mathf.h"
#include "render/ui/RectTransform.h"
#include "render/ui/Screen.h"

namespace uikit {
namespace {

std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

uint64_t registryChangeCount = 0;

}  // namespace

// Registered from construction, not Awake: a canvas created inactive wakes late, yet
// it must be known the moment it is shown.
Canvas::Canvas() {
    Registry().push_back(this);
    ++registryChangeCount;
}
Canvas::~Canvas() {
    std::erase(Registry(), this);
    ++registryChangeCount;
}

const std::vector<Canvas*>& Canvas::All() { return Registry(); }
uint64_t Canvas::RegistryChangeCount() { return registryChangeCount; }

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

float Canvas::ScaleFactorFor(engine::Vector2 screen, engine::Vector2 reference, float match) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
    // Blending in log space keeps the factor symmetric: half-way between twice and half is one.
    float logWidth = std::log2(screen.x / reference.x);
    float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(engine::Mathf::LerpUnclamped(logWidth, logHeight, engine::Mathf::Clamp01(match)));
}

float Canvas::scaleFactor() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return std::max(constantScaleFactor, 1e-4f);
    const engine::Vector2 screen = ScreenSize();
    ScaleMemo& memo = scaleMemo_;
    if (!memo.known || !(memo.screen == screen) || !(memo.reference == referenceResolution) ||
        memo.match != matchWidthOrHeight) {
        memo = {screen, referenceResolution, matchWidthOrHeight,
                ScaleFactorFor(screen, referenceResolution, matchWidthOrHeight), true};
    }
    return memo.factor;
}

}  // namespace uikit
