/*
 * Slides a rectangle between its resting anchored position and a point beyond a chosen edge of its
 * parent. The tween builders work out that point from the current sizes on each call, while the
 * resting position is captured once and reused. PresenterTweened handles timing and callbacks.
 */
#include "ui/presenters/PresenterMoveBounds.h"

#include "engine/Log.h"
#include "render/ui/UITweens.h"

namespace Zentro::UIKit {

engine::Vector2 PresenterMoveBounds::OffScreenPoint(int edge, engine::Vector2 parentSize, engine::Vector2 anchorMax,
                                                    engine::Vector2 size, engine::Vector2 pivot, engine::Vector2 rest) {
    switch (edge) {
        // Takes the distance from the anchor to the parent's edge and adds the part of the element
        // on the near side of its pivot. With parent height 1000, anchor 0.5, height 200 and pivot
        // 0.5 this is 500 + 100 = 600, which puts the element's lower edge exactly on the parent's
        // top edge.
        case EDGE_TOP: return {rest.x, parentSize.y * (1.0f - anchorMax.y) + size.y * pivot.y};
        case EDGE_RIGHT: return {parentSize.x * (1.0f - anchorMax.x) + size.x * pivot.x, rest.y};
        case EDGE_BOTTOM: return {rest.x, -(parentSize.y * anchorMax.y + size.y * (1.0f - pivot.y))};
        case EDGE_LEFT: return {-(parentSize.x * anchorMax.x + size.x * (1.0f - pivot.x)), rest.y};
        default: return {0.0f, 0.0f};
    }
}

void PresenterMoveBounds::UpdateXPos(float x) {
    // Affects slides built afterwards; one already running keeps its end point.
    if (m_PositionLocal) m_PositionLocal->x = x;
}

uikit::RectTransform* PresenterMoveBounds::MyRect() {
    if (!myRT) myRT = GetComponent<uikit::RectTransform>();
    return myRT.get();
}

uikit::RectTransform* PresenterMoveBounds::ParentRect() {
    if (!parentRT) {
        if (uikit::RectTransform* own = MyRect()) parentRT = own->parentRectTransform();
    }
    return parentRT.get();
}

engine::Vector2 PresenterMoveBounds::Rest() {
    // Dereferences MyRect() unchecked, so the tween builders test it for null first.
    if (!m_PositionLocal) m_PositionLocal = MyRect()->anchoredPosition;
    return *m_PositionLocal;
}

engine::Vector2 PresenterMoveBounds::OffScreen(int edge) {
    uikit::RectTransform* own = MyRect();
    engine::Vector2 parentSize;
    if (uikit::RectTransform* parent = ParentRect()) {
        const render::Rect parentRect = parent->rect();
        parentSize = {parentRect.width, parentRect.height};
    } else {
        engine::Log::Warning("PresenterMoveBounds on " + name() + ": no parent rectangle, sliding from the anchor");
    }
    const render::Rect ownRect = own->rect();
    const engine::Vector2 size{ownRect.width, ownRect.height};
    // m_Delta is added for every edge value, including an unknown one, where the point is (0, 0)
    // plus m_Delta.
    return OffScreenPoint(edge, parentSize, own->anchorMax, size, own->pivot, Rest()) + m_Delta;
}

tween::Tween PresenterMoveBounds::GetTweenShow() {
    uikit::RectTransform* own = MyRect();
    if (own == nullptr) return {};
    const engine::Vector2 rest = Rest();
    // Rest is read before this line moves the element; captured afterwards, it would be the
    // off-screen point.
    own->anchoredPosition = OffScreen(showDirection);
    return uikit::DOAnchorPos(own, rest, m_TimeShow);
}

tween::Tween PresenterMoveBounds::GetTweenHide() {
    uikit::RectTransform* own = MyRect();
    if (own == nullptr) return {};
    // Starts from wherever the element is, so a hide that interrupts a show does not jump.
    return uikit::DOAnchorPos(own, OffScreen(hideDirection), m_TimeHide);
}

}  // namespace Zentro::UIKit
