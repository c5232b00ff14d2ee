/*
 * Sets the anchors of the object's rect to the edges of the safe area, as fractions of the
 * parent's frame. ApplyTo skips the write when the safe area, the frame and the rect's placement
 * all match the last fit, and otherwise keeps the new three for next time. The component is in
 * LayoutRegistry from construction to destruction.
 */
#include "render/ui/SafeArea.h"

#include <cstring>
#include <type_traits>

#include "engine/GameObject.h"
#include "render/ui/LayoutRegistry.h"
#include "render/ui/RectPlacement.h"
#include "render/ui/RectTransform.h"
#include "render/ui/Screen.h"

namespace uikit {
namespace {

template <class T>
bool SameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>, "compared as raw bytes");
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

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
    // anchorOf divides by these sizes, so in an empty frame the rect and the last fit stay as they
    // are.
    if (frame.local.width <= 0 || frame.local.height <= 0) return false;
    // The same safe area in the same frame, over the placement written last time, would
    // be written again bit for bit.
    if (last_ && last_->Matches(safe, frame, RectPlacement::Of(*own))) return false;
    Affine2D toLocal = frame.toScreen.Inverse();
    render::Rect inParent = toLocal.Bounds(safe);
    auto anchorOf = [&](float x, float y) {
        // In a frame starting at -1000 and 2000 high, a lower edge at -900 gives an anchor of
        // 0.05.
        return engine::Vector2{(x - frame.local.x) / frame.local.width, (y - frame.local.y) / frame.local.height};
    };
    RectPlacement before = RectPlacement::Of(*own);
    own->anchorMin = anchorOf(inParent.x, inParent.y);
    own->anchorMax = anchorOf(inParent.xMax(), inParent.yMax());
    own->sizeDelta = {};
    own->anchoredPosition = {};
    // Read back after the write, so if other code changes these fields later, the match fails and
    // the next call fits the rect again.
    const RectPlacement after = RectPlacement::Of(*own);
    last_ = Fit{safe, frame, after};
    return !before.SameBits(after);
}

bool SafeArea::Fit::Matches(const render::Rect& safeNow, const ResolvedRect& frameNow,
                            const RectPlacement& placementNow) const {
    return SameBits(safe, safeNow) && SameBits(frame.local, frameNow.local) &&
           SameBits(frame.toScreen, frameNow.toScreen) && placement.SameBits(placementNow);
}

}  // namespace uikit
