#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "render/ui/Graphic.h"
#include "render/ui/RectTransform.h"
#include "render/ui/UIGroup.h"
#include "tween/Tween.h"

// The onboarding overlay: one text panel per tutorial step and a hand that loops the
// step's gesture between two markers. It never takes the pointer, so the player's
// swipes reach the game beneath.
class UIFtue : public engine::Component {
public:
    static constexpr float PANEL_FADE_OUT_DELAY = 0.5f;
    static constexpr float PANEL_FADE_OUT_TIME = 0.2f;
    static constexpr float PANEL_FADE_IN_TIME = 0.3f;
    static constexpr float HAND_FADE_OUT_TIME = 0.2f;

    engine::Handle<uikit::UIGroup> drop;
    engine::Handle<uikit::UIGroup> rotateClockwise;
    engine::Handle<uikit::UIGroup> rotateClockwiseR;
    engine::Handle<uikit::UIGroup> flip;
    // Where each gesture starts and ends, on the overlay.
    engine::Handle<uikit::RectTransform> dropStart;
    engine::Handle<uikit::RectTransform> dropEnd;
    engine::Handle<uikit::RectTransform> rotateClockwiseStart;
    engine::Handle<uikit::RectTransform> rotateClockwiseEnd;
    engine::Handle<uikit::RectTransform> rotateClockwiseRStart;
    engine::Handle<uikit::RectTransform> rotateClockwiseREnd;
    engine::Handle<uikit::RectTransform> flipStart;
    engine::Handle<uikit::RectTransform> flipEnd;
    engine::Handle<uikit::RectTransform> handContainer;
    engine::Handle<engine::Transform> hand;
    engine::Handle<uikit::Graphic> handImage;
    tween::Sequence tweener;
    engine::Handle<uikit::UIGroup> activeCanvasGroup;
    tween::Sequence handSeq;

    // step is a GameplayManager::FtueStep value.
    void OnStepChanged(int step);

    // The anchored position that puts handContainer's pivot on the marker's centre.
    engine::Vector2 MarkerPosition(const uikit::RectTransform* marker) const;

protected:
    void OnDisable() override;

private:
    void SwitchPanel(uikit::UIGroup* panel);
    void StartHand(uikit::RectTransform* from, uikit::RectTransform* to);
    void FadeHandThenStart(uikit::RectTransform* from, uikit::RectTransform* to);
    void StopHand();

    tween::Tween handFade_;
};

// The overlay under parent, filling it: a caption panel per step near the top, the
// gesture markers around the play field and the hand. It starts with nothing shown.
UIFtue* BuildFtueOverlay(uikit::RectTransform* parent);
