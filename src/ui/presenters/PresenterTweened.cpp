#include "ui/presenters/PresenterTweened.h"

#include <exception>
#include <string>

#include "engine/Log.h"

namespace Zentro::UIKit {

bool PresenterTweened::inProgress() const {
    try {
        return m_Tween.IsActive() && m_Tween.IsPlaying();
    } catch (const std::exception& e) {
        engine::Log::Exception(std::string("PresenterTweened.inProgress on ") + name() + ": " + e.what());
        return false;
    }
}

void PresenterTweened::KillRunning() {
    // The superseded animation's callback must not run: only the last call wins.
    m_Tween.Kill(false);
    m_Tween = {};
}

void PresenterTweened::Show(PresenterCallback onShownAction) {
    KillRunning();
    onShown = std::move(onShownAction);
    tween::Tween built = GetTweenShow();
    if (!built.IsActive()) {
        // Nothing to animate (a missing reference): answer at once rather than leave
        // the screen waiting for a completion that can never come.
        engine::Log::Warning("PresenterTweened.Show on " + name() + ": nothing to animate");
        OnShown();
        return;
    }
    if (m_UseEasing) built.SetEase(m_EaseTypeShow);
    else built.SetEase(m_CurveShow);
    built.SetDelay(m_DelayShow).SetUpdate(true).OnComplete([this] { OnShown(); });
    m_Tween = built;
}

void PresenterTweened::Hide(PresenterCallback onHiddenAction) {
    KillRunning();
    onHidden = std::move(onHiddenAction);
    tween::Tween built = GetTweenHide();
    if (!built.IsActive()) {
        engine::Log::Warning("PresenterTweened.Hide on " + name() + ": nothing to animate");
        OnHidden();
        return;
    }
    if (m_UseEasing) built.SetEase(m_EaseTypeHide);
    else built.SetEase(m_CurveHide);
    built.SetDelay(m_DelayHide).SetUpdate(true).OnComplete([this] { OnHidden(); });
    m_Tween = built;
}

void PresenterTweened::Break(bool complete) {
    if (!m_Tween.IsActive()) return;
    tween::Tween running = m_Tween;
    m_Tween = {};
    running.Kill(complete);
}

void PresenterTweened::OnShown() {
    // Taken out first: the callback may start the next show or hide on this presenter.
    PresenterCallback callback = std::move(onShown);
    onShown = nullptr;
    if (callback) callback();
}

void PresenterTweened::OnHidden() {
    PresenterCallback callback = std::move(onHidden);
    onHidden = nullptr;
    if (callback) callback();
}

void PresenterTweened::OnDestroy() {
    // The completion lambdas point at this presenter.
    KillRunning();
}

}  // namespace Zentro::UIKit
