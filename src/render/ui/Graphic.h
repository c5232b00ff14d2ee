#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/math/Color.h"
#include "render/DrawList2D.h"
#include "render/ui/RectTransform.h"

namespace uikit {

// What a graphic needs to draw itself: the list, its resolved rect and the
// product of the alphas of the UI groups above it.
struct DrawContext {
    render::DrawList2D& list;
    ResolvedRect rect;
    float groupAlpha = 1.0f;

    render::Rect screen() const { return rect.screen(); }
    // Screen pixels per canvas unit here.
    float pixelScale() const { return rect.toScreen.uniformScale(); }
};

// Anything the UI draws. Its rect comes from the RectTransform beside it; the
// pointer hits it when raycastTarget is set.
class Graphic : public engine::Component {
public:
    engine::Color color = engine::Color::white();
    bool raycastTarget = true;
    // Set by a selectable to show its state (pressed, disabled); multiplies color.
    engine::Color tint = engine::Color::white();

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    engine::Color DrawColor(float groupAlpha) const {
        engine::Color c = color * tint;
        c.a *= groupAlpha;
        return c;
    }

    virtual void Draw(const DrawContext& context) const = 0;
    virtual bool HitTest(const ResolvedRect& rect, engine::Vector2 screenPoint) const {
        return rect.local.Contains(rect.toScreen.Inverse().Apply(screenPoint));
    }

protected:
    void Awake() override;
};

}  // namespace uikit
