#pragma once

#include <optional>

#include "engine/Handle.h"
#include "render/ui/Graphic.h"
#include "ui/presenters/PresenterTweened.h"

namespace Zentro::UIKit {

// Fades one graphic's opacity, keeping its colour, back to the opacity it rests at.
class PresenterFadeGraphic final : public PresenterTweened {
public:
    // When unset, the graphic on the same object.
    engine::Handle<uikit::Graphic> m_Graphic;
    // The shown opacity; captured from the graphic at first use when unset.
    std::optional<float> m_FadeDefault;

protected:
    tween::Tween GetTweenShow() override;
    tween::Tween GetTweenHide() override;

private:
    uikit::Graphic* TheGraphic();
};

}  // namespace Zentro::UIKit
