/*
 * Turns pointer callbacks into two flags, held and over, from which ApplyState works out the tint
 * and scale. Each pointer handler ends in ApplyState, so the look follows the pointer at once; the
 * per-frame update picks up changes that send no event, such as a group being switched off.
 */
#include "render/ui/Selectable.h"

#include "engine/GameObject.h"
#include "render/ui/UIGroup.h"

namespace uikit {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

Graphic* Selectable::target() const { return targetGraphic ? targetGraphic.get() : GetComponent<Graphic>(); }

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && UIGroup::AllowsInteraction(gameObject());
}

void Selectable::OnPointerDown(const PointerEventData&) {
    pressed_ = IsInteractable();
    over_ = true;
    ApplyState();
}

void Selectable::OnPointerMove(const PointerEventData& data) {
    over_ = data.overPressed;
    ApplyState();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
    ApplyState();
}

void Selectable::OnDisable() {
    pressed_ = false;
    ApplyState();
}

void Selectable::ApplyState() {
    Graphic* graphic = target();
    if (!graphic) return;
    const bool interactive = IsInteractable();
    // Forgets a press when the control is switched off under the pointer; switched back on, it
    // waits for a new press.
    if (!interactive) pressed_ = false;
    bool down = isPressed();
    graphic->tint = !interactive ? disabledColor : (down ? pressedColor : normalColor);
    if (RectTransform* rect = graphic->rectTransform()) rect->visualScale = down ? pressedScale : 1.0f;
}

}  // namespace uikit
