#pragma once

#include "tween/Curve.h"
#include "tween/Ease.h"
#include "tween/Tween.h"
#include "ui/presenters/PresenterBehaviour.h"

namespace Zentro::UIKit {

// A presenter that plays one tween per show or hide, on unscaled time, after its
// delay. Subclasses build the tweens; this class eases, delays and calls back.
class PresenterTweened : public PresenterBehaviour {
public:
    bool m_UseEasing = true;
    tween::Curve m_CurveShow = tween::Curve::Linear01();
    tween::Curve m_CurveHide = tween::Curve::Linear01();
    tween::Ease m_EaseTypeShow = tween::Ease::Linear;
    tween::Ease m_EaseTypeHide = tween::Ease::Linear;
    float m_TimeShow = 0.5f;
    float m_TimeHide = 0.2f;
    float m_DelayShow = 0.0f;
    float m_DelayHide = 0.0f;

    float DelayShow() const { return m_DelayShow; }

    bool inProgress() const override;
    void Show(PresenterCallback onShownAction) override;
    void Hide(PresenterCallback onHiddenAction) override;
    void Break(bool complete) override;

protected:
    // Each builds the animation (already started from its first value) and returns it.
    virtual tween::Tween GetTweenShow() = 0;
    virtual tween::Tween GetTweenHide() = 0;
    virtual void OnShown();
    virtual void OnHidden();

    void OnDestroy() override;

    PresenterCallback onShown;
    PresenterCallback onHidden;
    tween::Tween m_Tween;

private:
    void KillRunning();
};

}  // namespace Zentro::UIKit
