#pragma once

#include "engine/Handle.h"
#include "render/ui/UIGroup.h"
#include "ui/presenters/PresenterTweened.h"

namespace Zentro::UIKit {

// Fades a UI group in and out; the group takes presses only once fully shown.
class PresenterFadeCanvasGroup final : public PresenterTweened {
public:
    // When unset, the group on the same object, looked up once and kept.
    engine::Handle<uikit::UIGroup> canvasGroup;

protected:
    tween::Tween GetTweenShow() override;
    tween::Tween GetTweenHide() override;
    void OnShown() override;
    void OnHidden() override;

private:
    uikit::UIGroup* Group();
    bool lookedUp_ = false;
};

}  // namespace Zentro::UIKit
