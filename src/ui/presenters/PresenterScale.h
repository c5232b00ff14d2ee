#pragma once

#include <optional>

#include "engine/math/Vector3.h"
#include "ui/presenters/PresenterTweened.h"

namespace Zentro::UIKit {

// Scales the object in from rest + m_Delta and out to it.
class PresenterScale final : public PresenterTweened {
public:
    engine::Vector3 m_Delta;
    // Captured from the local scale at first use when unset.
    std::optional<engine::Vector3> m_ScaleLocal;

protected:
    tween::Tween GetTweenShow() override;
    tween::Tween GetTweenHide() override;

private:
    engine::Vector3 Rest();
};

}  // namespace Zentro::UIKit
