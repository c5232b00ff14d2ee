/*
 * Gives a waking graphic a RectTransform if it has none.
 */
#include "render/ui/Graphic.h"

#include "engine/GameObject.h"

namespace uikit {

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

}  // namespace uikit
