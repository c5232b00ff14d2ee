#pragma once

#include "engine/Component.h"
#include "ui/presenters/PresenterRef.h"

namespace Zentro::UIKit {

// The smallest screen: activates itself on Show, deactivates itself once hidden,
// and leaves the animation to its presenter (the given one, else a presenter on the
// same object, else an instant one).
class UIView : public engine::Component {
public:
    PresenterRef m_Presenter;

    void Show();
    void Hide();

protected:
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnShown() {}
    virtual void OnHidden() {}

private:
    IPresenter* Presenter();
};

}  // namespace Zentro::UIKit
