#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/math/Vector2.h"

namespace uikit {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// Root of a UI tree: fills the screen and scales canvas units to pixels. With
// ScaleWithScreenSize the layout is authored for referenceResolution and blends
// between matching the screen's width (0) and height (1).
class Canvas final : public engine::Component {
public:
    Canvas();
    ~Canvas() override;

    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    engine::Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;
    float constantScaleFactor = 1.0f;
    // Higher orders draw later, on top, and take the pointer first.
    int sortOrder = 0;

    float scaleFactor() const;
    static float ScaleFactorFor(engine::Vector2 screen, engine::Vector2 reference, float match);

    // Every canvas alive, in creation order.
    static const std::vector<Canvas*>& All();
    // Increases whenever a canvas is created or destroyed.
    static uint64_t RegistryChangeCount();

protected:
    void Awake() override;

private:
    // Every rect of the tree asks for the factor, several times a frame, and it changes
    // only with its inputs: the last ones and what they gave.
    struct ScaleMemo {
        engine::Vector2 screen;
        engine::Vector2 reference;
        float match = 0;
        float factor = 0;
        bool known = false;
    };
    mutable ScaleMemo scaleMemo_;
};

}  // namespace uikit
