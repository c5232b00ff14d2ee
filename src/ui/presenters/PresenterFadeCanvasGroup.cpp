/*
 * Supplies the fade tweens for a UI group and switches its interactable flag around them.
 * PresenterTweened starts the tweens and calls OnShown or OnHidden at their end.
 */
#include "ui/presenters/PresenterFadeCanvasGroup.h"

#include "render/ui/UITweens.h"

namespace Zentro::UIKit {

uikit::UIGroup* PresenterFadeCanvasGroup::Group() {
    if (!canvasGroup && !lookedUp_) {
        // Marked before the lookup, so a missing group is searched for only once.
        lookedUp_ = true;
        canvasGroup = GetComponent<uikit::UIGroup>();
    }
    return canvasGroup.get();
}

tween::Tween PresenterFadeCanvasGroup::GetTweenShow() {
    uikit::UIGroup* group = Group();
    // An empty tween makes PresenterTweened::Show log a warning and finish at once.
    if (group == nullptr) return {};
    group->alpha = 0.0f;
    group->interactable = false;
    return uikit::DOFade(group, 1.0f, m_TimeShow);
}

tween::Tween PresenterFadeCanvasGroup::GetTweenHide() {
    return uikit::DOFade(Group(), 0.0f, m_TimeHide);
}

void PresenterFadeCanvasGroup::OnShown() {
    // Switched on before the base call, because that runs the screen's callback, which may already
    // start a hide.
    if (uikit::UIGroup* group = Group()) group->interactable = true;
    PresenterTweened::OnShown();
}

void PresenterFadeCanvasGroup::OnHidden() {
    if (uikit::UIGroup* group = Group()) group->interactable = false;
    PresenterTweened::OnHidden();
}

}  // namespace Zentro::UIKit
