#pragma once

#include "engine/Component.h"
#include "ui/presenters/IPresenter.h"

namespace Zentro::UIKit {

// A presenter that lives on the screen's object, so designers combine the kinds.
// Presenters never activate or deactivate their screen; the screen does that.
class PresenterBehaviour : public engine::Component, public IPresenter {
public:
    bool inProgress() const override = 0;
    void Show(PresenterCallback onShown) override = 0;
    void Hide(PresenterCallback onHidden) override = 0;
    void Break(bool complete) override = 0;
};

}  // namespace Zentro::UIKit
