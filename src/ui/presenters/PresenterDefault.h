#pragma once

#include "ui/presenters/IPresenter.h"

namespace Zentro::UIKit {

// Instant show and hide, for screens that have no presenter of their own.
class PresenterDefault final : public IPresenter {
public:
    bool inProgress() const override { return false; }
    void Show(PresenterCallback onShown) override {
        if (onShown) onShown();
    }
    void Hide(PresenterCallback onHidden) override {
        if (onHidden) onHidden();
    }
    void Break(bool /*complete*/) override {}
};

}  // namespace Zentro::UIKit
