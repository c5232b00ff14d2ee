#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/math/Color.h"
#include "render/ui/Graphic.h"
#include "render/ui/PointerEvents.h"

namespace uikit {

// Base of the pressable controls: shows normal, pressed and disabled states on a
// target graphic (a tint, and a scale for the press). A press always belongs to
// it, even when it is not interactable, so a tap on a greyed control never
// reaches the game underneath.
class Selectable : public engine::Component, public PointerHandler {
public:
    bool interactable = true;
    engine::Handle<Graphic> targetGraphic;  // none: the graphic on this object
    engine::Color normalColor = engine::Color::white();
    engine::Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    // Opaque: a greyed control over the game must not let the field show through it.
    engine::Color disabledColor{0.62f, 0.62f, 0.66f, 1.0f};
    float pressedScale = 0.94f;

    // Its own flag, the UI groups above it, and its object being active.
    bool IsInteractable() const;
    // Held down with the pointer still over it.
    bool isPressed() const { return pressed_ && over_; }

    bool HandlesPress() const override { return true; }
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerMove(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

    // Brings the target graphic to the current state at once.
    void ApplyState();

protected:
    void Awake() override;
    void Update() override { ApplyState(); }
    void OnDisable() override;

private:
    Graphic* target() const;

    bool pressed_ = false;
    bool over_ = false;
};

}  // namespace uikit
