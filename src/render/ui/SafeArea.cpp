#include "render/ui/SafeArea.h"

#include "engine/GameObject.h"
#include "render/ui/LayoutRegistry.h"
#include "render/ui/RectPlacement.h"
#include "render/ui/RectTransform.h"
#include "render/ui/Screen.h"

namespace uikit {

SafeArea::SafeArea() { LayoutRegistry::Add(*this); }
SafeArea::~SafeArea() { LayoutRegistry::Remove(*this); }

void SafeArea::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

bool SafeArea::Apply() { return ApplyTo(SafeAreaRect()); }

bool SafeArea::ApplyTo(const render::Rect& safe) {
    RectTransform* own = GetComponent<RectTransform>();
    if (!own) return false;
    RectTransform* parent = own->parentRectTransform();
    ResolvedRect frame = parent ? parent->Resolve() : ResolvedRect{{0, 0, ScreenSize().x, ScreenSize().y}, {}};
    if (frame.local.width <= 0 || frame.local.height <= 0) return false;
    Affine2D toLocal = frame.toScreen.Inverse();
    render::Rect inParent = toLocal.Bounds(safe);
    auto anchorOf = [&](float x, float y) {
        return engine::Vector2{(x - frame.local.x) / frame.local.width, (y - frame.local.y) / frame.local.height};
    };
    RectPlacement before = RectPlacement::Of(*own);
    own->anchorMin = anchorOf(inParent.x, inParent.y);
    own->anchorMax = anchorOf(inParent.xMax(), inParent.yMax());
    own->sizeDelta = {};
    own->anchoredPosition = {};
    return !before.SameBits(RectPlacement::Of(*own));
}

}  // namespace uikit
