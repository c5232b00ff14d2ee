#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/math/Vector2.h"
#include "render/DrawList2D.h"
#include "render/ui/Affine2D.h"

namespace uikit {

class Canvas;

// An element's rectangle: local (canvas units, relative to its pivot) and the map from
// there to the screen (drawable pixels, origin bottom left, y up).
struct ResolvedRect {
    render::Rect local;
    Affine2D toScreen;

    render::Rect screen() const { return toScreen.Bounds(local); }
};

// Layout of a UI element inside its parent's rectangle. Lives beside the object's
// Transform, whose local scale and z rotation it honours; position comes from the
// anchors. Units are canvas units (reference pixels) until the canvas scales them.
class RectTransform final : public engine::Component {
public:
    RectTransform();
    ~RectTransform() override;

    // Increases whenever a RectTransform is created or destroyed.
    static uint64_t ExistenceChangeCount();

    engine::Vector2 anchorMin{0.5f, 0.5f};
    engine::Vector2 anchorMax{0.5f, 0.5f};
    engine::Vector2 pivot{0.5f, 0.5f};
    engine::Vector2 sizeDelta{100, 100};
    engine::Vector2 anchoredPosition;
    // Multiplies the Transform's scale; selectables use it for press feedback so it
    // never fights the game's own scale tweens.
    float visualScale = 1.0f;

    void SetAnchors(engine::Vector2 min, engine::Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Fills the parent, inset by the given margins (left, bottom, right, top).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // Fixed size at one anchor point of the parent (pivot there too).
    void Place(engine::Vector2 anchor, engine::Vector2 size, engine::Vector2 position = {});

    // The nearest RectTransform above, or null at a root.
    RectTransform* parentRectTransform() const;
    Canvas* canvas() const;

    // Pure layout math against a parent's local rect.
    render::Rect LocalRectIn(const render::Rect& parentRect) const;
    Affine2D LocalToParent(const render::Rect& parentRect) const;
    // Sets the anchors to the parent's top left and the size and position so that
    // the rect lands on target (parent local space); layouts place children with it.
    void SetRectInParent(const render::Rect& target, const render::Rect& parentRect);

    ResolvedRect Resolve() const;
    ResolvedRect ResolveUnder(const ResolvedRect& parent) const;

    render::Rect rect() const { return Resolve().local; }
    render::Rect screenRect() const { return Resolve().screen(); }
    // Exact for rotated elements too: the point is taken into local space.
    bool Contains(engine::Vector2 screenPoint) const;
    engine::Vector2 ScreenToLocal(engine::Vector2 screenPoint) const;
    // Screen pixels per canvas unit at this element.
    float screenScale() const { return Resolve().toScreen.uniformScale(); }

private:
    // The root's frame: the canvas's scaled screen or, with no canvas, the screen itself.
    static ResolvedRect RootFrame(const Canvas* canvas);
};

}  // namespace uikit
