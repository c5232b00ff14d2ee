/*
 * Runs the continue offer from its appearance to a single answer. Show stores the callbacks and
 * starts two routines: one polls until a video can be played, the other waits, fades the screen in
 * and starts the countdown. adsPresented is the latch between them: a watch press or a decline
 * sets it, and whichever comes first shuts out the other. Every answer is posted to the main
 * thread and ends in OnVideoSuccess or OnVideoDismissed, which runs one callback and starts the
 * fade out.
 */
#include "ui/screens/UIAdsToContinue.h"

#include <string>
#include <utility>

#include "ads/Ads.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "frame/EngineEventsHelper.h"
#include "render/ui/UITweens.h"
#include "tween/Ease.h"
#include "tween/Tweens.h"

namespace {

constexpr float FADE_IN_TIME = 0.3f;
constexpr float FADE_OUT_TIME = 0.3f;
constexpr float FADE_OUT_DELAY = 0.03f;
constexpr double SHOW_DELAY = 1.0;
constexpr double AVAILABILITY_POLL = 1.0;
constexpr double HIDE_POLL = 0.3;

bool InternetReachable() { return engine::Device::Instance().IsNetworkReachable(); }

// The video's answer may come from any thread; it touches the screen on the main one,
// and only while the screen still exists.
void PostToScreen(engine::Handle<UIAdsToContinue> screen, void (*handler)(UIAdsToContinue&)) {
    Zentro::EngineEventsHelper::CallOnMainThread([screen, handler] {
        if (UIAdsToContinue* alive = screen.get()) handler(*alive);
    });
}

}  // namespace

bool UIAdsToContinue::isVisible() const { return gameObject()->activeSelf(); }

void UIAdsToContinue::Show(Callback callbackSuccess, Callback callbackFail) {
    onSuccess = std::move(callbackSuccess);
    onFail = std::move(callbackFail);
    // Scripts and the bot wait for these lines.
    engine::Log::Record("screen: continue offer shown");
    gameObject()->SetActive(true);
    if (buttonClose) buttonClose->gameObject()->SetActive(true);
    if (canvasGroup) {
        // A fade left over from the last offer would go on writing alpha after the reset below.
        tween::KillTweensOf(canvasGroup.get());
        canvasGroup->alpha = 0.0f;
    }
    // A hide still running from the last offer would switch this one off when it ended.
    StopRoutine(hideRoutine);
    StopRoutine(countdownRoutine_);
    // A fresh offer: nothing requested or declined yet, so the first answer counts.
    isCountdown = false;
    adsPresented = false;
    StartWatchButtonRoutine();
    StopRoutine(showRoutine_);
    showRoutine_ = StartRoutine(DelayedShowRoutine());
}

void UIAdsToContinue::StartWatchButtonRoutine() {
    // Stopped first, so that a restart from OnWatchClicked never leaves two polls running.
    StopRoutine(watchRoutine_);
    watchRoutine_ = StartRoutine(WatchButtonRoutine());
}

engine::Routine UIAdsToContinue::WatchButtonRoutine() {
    if (buttonWatchTextLabel) buttonWatchTextLabel->text = TEXT_NOT_READY;
    if (buttonWatch) buttonWatch->interactable = false;
    if (icon) icon->SetActive(false);
    // Tested before the first wait, so a video that is ready enables the button at once. The
    // routine ends there and does not notice a later loss of network; OnWatchClicked checks for
    // that and starts it again.
    while (!(Zentro::Ads::Ads::GetAvailabilityRewardedVideo() && InternetReachable())) {
        co_await engine::RealSeconds{AVAILABILITY_POLL};
    }
    if (icon) icon->SetActive(true);
    if (buttonWatchTextLabel) buttonWatchTextLabel->text = TEXT_WATCH;
    if (buttonWatch) buttonWatch->interactable = true;
}

engine::Routine UIAdsToContinue::DelayedShowRoutine() {
    co_await engine::RealSeconds{SHOW_DELAY};
    uikit::DOFade(canvasGroup.get(), 1.0f, FADE_IN_TIME).SetEase(tween::Ease::OutCirc).SetUpdate(true);
    // A video asked for while the screen was still fading in keeps its claim on the
    // answer: the countdown must not decline it later.
    if (!adsPresented) isCountdown = true;
    StopRoutine(countdownRoutine_);
    countdownRoutine_ = StartRoutine(CountdownRoutine());
}

engine::Routine UIAdsToContinue::CountdownRoutine() {
    float t = 0.0f;
    for (bool first = true;; first = false) {
        // Clearing isCountdown from outside ends the loop at its next step. After a watch press
        // adsPresented is set, so the label goes to 0 and nothing is declined; when the time runs
        // out it is still clear and the offer is declined.
        if (!isCountdown || (!first && t >= DURATION)) {
            if (timerLabel) timerLabel->text = "0";
            if (!adsPresented) Decline();
            co_return;
        }
        ShowCountdownStep(t);
        co_await engine::EndOfFrame{};
        t += engine::Time::deltaTime();
    }
}

void UIAdsToContinue::ShowCountdownStep(float t) {
    // At t = 2.5 the time left is 7.5: the label is cut down to 7, the bar stands at 0.75 and the
    // close button is on, since 2.5 is past BUTTON_CLOSE_DELAY.
    float left = DURATION - t;
    if (timerLabel) timerLabel->text = std::to_string(static_cast<int>(left));
    if (timerBar) timerBar->fillAmount = left / DURATION;
    if (!buttonClose) return;
    const bool closable = t > BUTTON_CLOSE_DELAY;
    if (closable && !buttonClose->gameObject()->activeSelf()) engine::Log::Record("screen: continue offer closable");
    // Show turns the close button on, so the first countdown step, at t = 0, hides it again until
    // the delay has passed.
    buttonClose->gameObject()->SetActive(closable);
}

void UIAdsToContinue::OnWatchClicked() {
    // Checked before any flag changes, so a press without network leaves the offer open and its
    // countdown running.
    if (!InternetReachable()) {
        StartWatchButtonRoutine();
        return;
    }
    // One offer asks for one video at most.
    if (adsPresented) return;
    isCountdown = false;
    adsPresented = true;
    engine::Handle<UIAdsToContinue> self(this);
    std::shared_ptr<Zentro::Ads::IImpression> impression = Zentro::Ads::Ads::GetRewardedVideo(PLACEMENT);
    impression->OnFailed([self](bool) { PostToScreen(self, [](UIAdsToContinue& s) { s.OnVideoDismissed(); }); })
        .OnCompleted([self] { PostToScreen(self, [](UIAdsToContinue& s) { s.OnVideoSuccess(); }); })
        .Start();
}

void UIAdsToContinue::OnCloseClicked() {
    isCountdown = false;
    Decline();
}

// Shared by the close button and the countdown. It does nothing once a video has been asked for,
// because the video's own answer then decides.
void UIAdsToContinue::Decline() {
    if (adsPresented) return;
    adsPresented = true;
    PostToScreen(engine::Handle<UIAdsToContinue>(this), [](UIAdsToContinue& s) { s.OnVideoDismissed(); });
}

void UIAdsToContinue::OnVideoSuccess() {
    engine::Log::Record("screen: continue offer accepted");
    // Both callbacks are emptied before the call, so a second answer would find nothing to run.
    Callback success = std::exchange(onSuccess, nullptr);
    onFail = nullptr;
    if (success) success();
    Hide();
}

void UIAdsToContinue::OnVideoDismissed() {
    engine::Log::Record("screen: continue offer declined");
    Callback fail = std::exchange(onFail, nullptr);
    onSuccess = nullptr;
    if (fail) fail();
    Hide();
}

void UIAdsToContinue::Hide() {
    if (hideRoutine.IsRunning() || !gameObject()->activeSelf()) return;
    hideRoutine = StartRoutine(HideRoutine());
}

engine::Routine UIAdsToContinue::HideRoutine() {
    // Delay and fade take 0.33 seconds and alpha is read every 0.3, so the object is normally
    // switched off at the check near 0.6 seconds.
    uikit::DOFade(canvasGroup.get(), 0.0f, FADE_OUT_TIME)
        .SetDelay(FADE_OUT_DELAY)
        .SetEase(tween::Ease::OutCirc)
        .SetUpdate(true);
    if (buttonWatch) buttonWatch->interactable = false;
    while (canvasGroup && canvasGroup->alpha > 0.0f) co_await engine::RealSeconds{HIDE_POLL};
    // Cleared while the routine is still finishing, because Hide takes a running handle to mean
    // that a fade is already under way.
    hideRoutine = {};
    gameObject()->SetActive(false);
}
