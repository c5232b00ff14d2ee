/*
 * Slides an object between its resting local position and that position plus m_Delta.
 */
#include "ui/presenters/PresenterMove.h"

#include "engine/Transform.h"
#include "tween/TransformTweens.h"

namespace Zentro::UIKit {

engine::Vector3 PresenterMove::Rest() {
    // Captured once, since a later reading could catch the object mid-slide.
    if (!m_PositionLocal) m_PositionLocal = transform()->localPosition();
    return *m_PositionLocal;
}

tween::Tween PresenterMove::GetTweenShow() {
    const engine::Vector3 rest = Rest();
    // With rest (10, 50, 0) and delta (0, -200, 0) the slide starts at (10, -150, 0).
    transform()->SetLocalPosition(rest + m_Delta);
    return tween::DOLocalMove(transform(), rest, m_TimeShow);
}

tween::Tween PresenterMove::GetTweenHide() {
    return tween::DOLocalMove(transform(), Rest() + m_Delta, m_TimeHide);
}

}  // namespace Zentro::UIKit
