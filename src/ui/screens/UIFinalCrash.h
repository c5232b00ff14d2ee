#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/RoutineRunner.h"
#include "render/ui/Image.h"
#include "render/ui/Label.h"
#include "render/ui/PointerEvents.h"
#include "render/ui/RectTransform.h"
#include "render/ui/UIGroup.h"

// The tapping mini game that closes a finite-mode level: each tap fills a five-stop
// scale; the clock starts with the first tap and the fill reached when it runs out
// (or the scale is full) is the result.
class UIFinalCrash : public engine::Component, public uikit::PointerHandler {
public:
    using Callback = std::function<void()>;
    using Complete = std::function<void(float)>;

    // The pointer's local y at each fifth of the scale, bottom to top.
    static constexpr float POINTER_STOPS[5] = {-305.0f, -145.0f, 0.0f, 153.0f, 303.0f};

    engine::Handle<uikit::Image> pointer;
    engine::Handle<uikit::UIGroup> canvasGroup;
    engine::Handle<uikit::Label> title;
    engine::Handle<uikit::Image> imageFinger;
    float time = 0.0f;
    float stepInc = 0.0f;
    float fill = 0.0f;
    engine::RoutineHandle countdown;
    int levelsMax = 0;
    int levelsMaxValue = 0;
    Callback onHit;

    void Show(Complete complete, Callback hit);
    // One tap on the screen; ignored unless the clock may still run and taps are left.
    void Tap();
    // The pointer's local y for a fill (clamped to 0..1).
    static float PointerY(float fill);

    bool HandlesPress() const override { return true; }
    void OnPointerDown(const uikit::PointerEventData&) override { Tap(); }

private:
    void PlayIntro();
    void PlacePointer();
    engine::Routine CountdownRoutine();
    void Finish();

    Complete complete_;
};

// The mini game's tree under parent, filling it (the whole screen takes the taps):
// the title, the vertical five-band scale with its pointer and the tap hint. The
// screen object is left inactive until shown.
UIFinalCrash* BuildFinalCrashScreen(uikit::RectTransform* parent);
