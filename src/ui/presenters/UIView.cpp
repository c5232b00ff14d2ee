/*
 * Runs a view's show and hide through one cached presenter: the view's hooks fire before the
 * animation starts and again from its callback, and both callbacks hold a handle, since the view
 * may be gone by then.
 */
#include "ui/presenters/UIView.h"

#include <memory>

#include "engine/GameObject.h"
#include "ui/presenters/PresenterDefault.h"

namespace Zentro::UIKit {

IPresenter* UIView::Presenter() {
    if (!m_Presenter) {
        if (auto* own = GetComponent<PresenterBehaviour>()) m_Presenter = PresenterRef(own);
        else m_Presenter = std::make_shared<PresenterDefault>();
    }
    return m_Presenter.get();
}

void UIView::Show() {
    // Active first, so OnShow and the presenter already work on a live object.
    gameObject()->SetActive(true);
    IPresenter* presenter = Presenter();
    OnShow();
    engine::Handle<UIView> self(this);
    presenter->Show([self] {
        if (self) self->OnShown();
    });
}

void UIView::Hide() {
    IPresenter* presenter = Presenter();
    OnHide();
    engine::Handle<UIView> self(this);
    presenter->Hide([self] {
        if (!self) return;
        self->OnHidden();
        self->gameObject()->SetActive(false);
    });
}

}  // namespace Zentro::UIKit
