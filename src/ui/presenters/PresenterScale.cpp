/*
 * Scales an object between its resting local scale and that scale plus m_Delta.
 */
#include "ui/presenters/PresenterScale.h"

#include "engine/Transform.h"
#include "tween/TransformTweens.h"

namespace Zentro::UIKit {

engine::Vector3 PresenterScale::Rest() {
    if (!m_ScaleLocal) m_ScaleLocal = transform()->localScale();
    return *m_ScaleLocal;
}

tween::Tween PresenterScale::GetTweenShow() {
    const engine::Vector3 rest = Rest();
    // The delta is added, not multiplied: rest (1, 1, 1) with delta (-1, -1, -1) grows from
    // nothing to full size.
    transform()->SetLocalScale(rest + m_Delta);
    return tween::DOScale(transform(), rest, m_TimeShow);
}

tween::Tween PresenterScale::GetTweenHide() {
    return tween::DOScale(transform(), Rest() + m_Delta, m_TimeHide);
}

}  // namespace Zentro::UIKit
