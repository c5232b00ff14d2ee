/*
 * Fades one graphic between transparent and its resting opacity, with PresenterTweened running the
 * tweens.
 */
#include "ui/presenters/PresenterFadeGraphic.h"

#include "render/ui/UITweens.h"

namespace Zentro::UIKit {

uikit::Graphic* PresenterFadeGraphic::TheGraphic() {
    if (!m_Graphic) m_Graphic = GetComponent<uikit::Graphic>();
    uikit::Graphic* graphic = m_Graphic.get();
    // Captured before any fade changes the opacity; read after the show has zeroed it, the resting
    // value would be 0 and the graphic would stay invisible.
    if (graphic != nullptr && !m_FadeDefault) m_FadeDefault = graphic->color.a;
    return graphic;
}

tween::Tween PresenterFadeGraphic::GetTweenShow() {
    uikit::Graphic* graphic = TheGraphic();
    if (graphic == nullptr) return {};
    graphic->color.a = 0.0f;
    return uikit::DOFade(graphic, *m_FadeDefault, m_TimeShow);
}

tween::Tween PresenterFadeGraphic::GetTweenHide() {
    return uikit::DOFade(TheGraphic(), 0.0f, m_TimeHide);
}

}  // namespace Zentro::UIKit
