#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/RoutineRunner.h"
#include "render/ui/Button.h"
#include "render/ui/Image.h"
#include "render/ui/Label.h"
#include "render/ui/RectTransform.h"
#include "render/ui/UIGroup.h"

// The continue offer after a lost game: a ten-second countdown during which the
// player may watch one rewarded video to go on playing. Closing it, letting the
// countdown run out or a video that fails all decline; one offer answers once.
class UIAdsToContinue : public engine::Component {
public:
    using Callback = std::function<void()>;

    static constexpr float DURATION = 10.0f;
    static constexpr float BUTTON_CLOSE_DELAY = 2.0f;
    static constexpr const char* PLACEMENT = "ads_to_continue";
    static constexpr const char* TEXT_NOT_READY = "VIDEO NOT READY";
    static constexpr const char* TEXT_WATCH = "WATCH";

    engine::Handle<uikit::Label> timerLabel;
    engine::Handle<uikit::Image> timerBackground;
    engine::Handle<uikit::Image> timerBar;
    engine::Handle<uikit::Button> buttonWatch;
    engine::Handle<uikit::Button> buttonClose;
    engine::Handle<engine::GameObject> icon;
    engine::Handle<uikit::Label> buttonWatchTextLabel;
    engine::Handle<uikit::UIGroup> canvasGroup;
    bool isCountdown = false;
    bool adsPresented = false;
    Callback onSuccess;
    Callback onFail;
    engine::RoutineHandle hideRoutine;

    bool isVisible() const;

    void Show(Callback callbackSuccess, Callback callbackFail);

    // The button actions; the builder wires them to the buttons' clicks.
    void OnWatchClicked();
    void OnCloseClicked();

private:
    void StartWatchButtonRoutine();
    engine::Routine WatchButtonRoutine();
    engine::Routine DelayedShowRoutine();
    engine::Routine CountdownRoutine();
    engine::Routine HideRoutine();
    void ShowCountdownStep(float t);
    void Decline();
    void OnVideoSuccess();
    void OnVideoDismissed();
    void Hide();

    engine::RoutineHandle watchRoutine_;
    engine::RoutineHandle showRoutine_;
    engine::RoutineHandle countdownRoutine_;
};

// The continue offer's tree under parent, filling it: a dimmed backdrop and a card
// with the title, the round timer with its draining ring, the watch button with its
// video icon and the close button. The screen object is left inactive until shown.
UIAdsToContinue* BuildAdsToContinueScreen(uikit::RectTransform* parent);
