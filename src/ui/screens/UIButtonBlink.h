#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "engine/RoutineRunner.h"
#include "render/ui/RectTransform.h"
#include "tween/Tween.h"

// A shine strip that sweeps across a button every few seconds while the button is
// active. The strip should sit under a RectMask on the button so it shows only there.
class UIButtonBlink : public engine::Component {
public:
    static constexpr float SLIDE_TIME = 2.0f;
    static constexpr float PAUSE_MIN = 2.5f;
    static constexpr float PAUSE_RANDOM = 0.5f;

    engine::Handle<uikit::RectTransform> blinkRT;
    engine::Handle<uikit::RectTransform> rt;
    float blinkTarget = 0.0f;
    bool initialized = false;

    bool isBlinking() const { return loop_.IsRunning(); }

protected:
    void OnEnable() override;

private:
    engine::Routine BlinkLoop();
    bool buttonActive() const;

    engine::RoutineHandle loop_;
    tween::Tween slide_;
    engine::Random random_{0x5B1};
};

// Adds a soft shine strip to the button's rect (clipped to it) and the blink that moves it.
UIButtonBlink* AddButtonBlink(uikit::RectTransform* button);
