/*
 * Shows the tutorial's current step as a caption panel and a hand that repeats the gesture.
 * OnStepChanged() is the entry point: it activates the overlay, lets SwitchPanel() cross-fade the
 * captions and starts the hand, directly or after FadeHandThenStart() has faded it out. Captions
 * run on tweener, the hand on handSeq and handFade_, so the two can be cut short independently. A
 * new step replaces what the last one left running, and OnDisable() ends both.
 */
#include "ui/screens/UIFtue.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "gameplay/GameplayManager.h"
#include "render/ui/UITweens.h"
#include "tween/TransformTweens.h"
#include "tween/Tweens.h"

namespace {

using Step = GameplayManager::FtueStep;

constexpr float kHandScaleUp = 1.1f;
constexpr float kStartWait = 0.5f;
constexpr float kHandFadeIn = 0.2f;
constexpr float kHandScaleIn = 0.4f;
constexpr float kBeforeMove = 0.1f;
constexpr float kMoveTime = 0.5f;
constexpr float kAfterMove = 0.2f;
constexpr float kScaleOut = 0.3f;
constexpr float kFadeOutDelay = 0.1f;
constexpr float kFadeOut = 0.2f;

engine::Vector3 Uniform(float v) { return {v, v, v}; }

}  // namespace

// Takes the marker's centre to screen space, then into the container's parent, and last makes it
// relative to the container's anchor point. With a parent rect starting at x -540, 1080 wide, and
// an anchor of 0.5, that point is at -540 + 540 = 0, so the local x is returned unchanged. A
// missing marker or container gives the zero position.
engine::Vector2 UIFtue::MarkerPosition(const uikit::RectTransform* marker) const {
    if (!marker || !handContainer) return {};
    uikit::ResolvedRect resolved = marker->Resolve();
    engine::Vector2 centre = resolved.toScreen.Apply(
        {resolved.local.x + resolved.local.width * 0.5f, resolved.local.y + resolved.local.height * 0.5f});
    uikit::RectTransform* moved = handContainer.get();
    uikit::RectTransform* parent = moved->parentRectTransform();
    if (!parent) return centre;
    engine::Vector2 local = parent->ScreenToLocal(centre);
    render::Rect area = parent->rect();
    // For stretched anchors the reference point lies between the two anchors at the pivot's
    // fraction; when both are equal it is simply that anchor.
    engine::Vector2 anchor{moved->anchorMin.x + (moved->anchorMax.x - moved->anchorMin.x) * moved->pivot.x,
                           moved->anchorMin.y + (moved->anchorMax.y - moved->anchorMin.y) * moved->pivot.y};
    return {local.x - (area.x + area.width * anchor.x), local.y - (area.y + area.height * anchor.y)};
}

void UIFtue::OnStepChanged(int step) {
    // Each case returns, so the warning after the switch is reached only by a value that has no
    // case.
    switch (static_cast<Step>(step)) {
        case Step::Completed:
            engine::Log::Record("screen: tutorial finished");
            gameObject()->SetActive(false);
            return;
        case Step::Drop:
            engine::Log::Record("screen: tutorial step drop");
            gameObject()->SetActive(true);
            SwitchPanel(drop.get());
            // This also cancels a pending fade, whose completion would start an older step's
            // gesture. The hand needs no fade-out here, because the loop's opening pose makes it
            // transparent.
            StopHand();
            StartHand(dropStart.get(), dropEnd.get());
            return;
        case Step::RotateClockwise:
            engine::Log::Record("screen: tutorial step turn right");
            gameObject()->SetActive(true);
            SwitchPanel(rotateClockwise.get());
            FadeHandThenStart(rotateClockwiseStart.get(), rotateClockwiseEnd.get());
            return;
        case Step::RotateClockwiseR:
            engine::Log::Record("screen: tutorial step turn left");
            gameObject()->SetActive(true);
            SwitchPanel(rotateClockwiseR.get());
            FadeHandThenStart(rotateClockwiseRStart.get(), rotateClockwiseREnd.get());
            return;
        case Step::Flip:
            engine::Log::Record("screen: tutorial step flip");
            gameObject()->SetActive(true);
            SwitchPanel(flip.get());
            FadeHandThenStart(flipStart.get(), flipEnd.get());
            return;
    }
    engine::Log::Warning("UIFtue: unknown tutorial step " + std::to_string(step) + "; the overlay is left as it is");
}

namespace {

// Scripts photograph the overlay once its text has faded in.
void LogPanelShown() { engine::Log::Record("screen: tutorial panel shown"); }

}  // namespace

void UIFtue::SwitchPanel(uikit::UIGroup* panel) {
    if (!panel) return;
    engine::Handle<UIFtue> self(this);
    engine::Handle<uikit::UIGroup> next(panel);
    // Completing the running switch first leaves exactly one panel shown and nothing
    // else fading, whatever order the steps arrive in.
    tweener.Kill(true);
    // Read this only after the kill: completing a switch in progress runs its callback, which
    // moves activeCanvasGroup to the panel that was arriving. An earlier read would name the panel
    // already faded out, and the other would stay lit.
    uikit::UIGroup* shownPanel = activeCanvasGroup.get();
    // With no panel to fade out, the first one appears without the delay.
    if (!shownPanel) {
        activeCanvasGroup = next;
        tweener = tween::NewSequence();
        tweener.Append(uikit::DOFade(panel, 1.0f, PANEL_FADE_IN_TIME)).AppendCallback(LogPanelShown);
        return;
    }
    tweener = tween::NewSequence();
    // The old panel holds for 0.5 s and fades for 0.2 s, the active panel changes at 0.7 s, and
    // the new one is fully shown at 1.0 s.
    tweener.AppendInterval(PANEL_FADE_OUT_DELAY)
        .Append(uikit::DOFade(shownPanel, 0.0f, PANEL_FADE_OUT_TIME))
        .AppendCallback([self, next] {
            if (self) self->activeCanvasGroup = next;
        })
        .Append(uikit::DOFade(panel, 1.0f, PANEL_FADE_IN_TIME))
        .AppendCallback(LogPanelShown);
}

void UIFtue::StopHand() {
    // The hand is stopped where it is, not completed as the panels are: completing handFade_ would
    // start the very gesture being cancelled.
    handSeq.Kill();
    handFade_.Kill();
}

void UIFtue::FadeHandThenStart(uikit::RectTransform* from, uikit::RectTransform* to) {
    StopHand();
    engine::Handle<UIFtue> self(this);
    // The markers are held by handle because the fade outlives this call; if one is gone by then,
    // StartHand() gets null and does nothing.
    engine::Handle<uikit::RectTransform> start(from), end(to);
    handFade_ = uikit::DOFade(handImage.get(), 0.0f, HAND_FADE_OUT_TIME)
                    .SetEase(tween::Ease::InSine)
                    .OnComplete([self, start, end] {
                        if (self) self->StartHand(start.get(), end.get());
                    });
    // Without a hand picture nothing fades, but the gesture still has to start.
    if (!handImage) StartHand(from, to);
}

void UIFtue::StartHand(uikit::RectTransform* from, uikit::RectTransform* to) {
    handSeq.Kill();
    if (!handContainer || !hand || !from || !to) return;
    engine::Handle<uikit::RectTransform> container = handContainer;
    engine::Handle<engine::Transform> handTransform = hand;
    // Both positions are worked out once per gesture, so a layout change during the loop is not
    // followed until the hand is started again.
    engine::Vector2 startPosition = MarkerPosition(from);
    engine::Vector2 endPosition = MarkerPosition(to);
    engine::Handle<uikit::Graphic> picture = handImage;
    // Each loop starts from the same pose: the hand raised and transparent on the start marker.
    auto pose = [container, handTransform, picture, startPosition] {
        if (handTransform) handTransform->SetLocalScale(Uniform(kHandScaleUp));
        if (container) container->anchoredPosition = startPosition;
        if (picture) picture->color.a = 0.0f;
    };
    // The press starts at 0.5 s, the move at 0.5 + 0.4 + 0.1 = 1.0 s and the lift at 1.0 + 0.5 +
    // 0.2 = 1.7 s. The lift's scaling and its delayed fade both end at 2.0 s, which is the length
    // of one loop.
    const float pressAt = kStartWait;
    const float moveAt = pressAt + kHandScaleIn + kBeforeMove;
    const float liftAt = moveAt + kMoveTime + kAfterMove;
    handSeq = tween::NewSequence();
    // The hand has faded out by the end of a loop, so the jump back to the start marker is not
    // seen.
    handSeq.InsertCallback(0.0f, pose)
        .Insert(pressAt, uikit::DOFade(handImage.get(), 1.0f, kHandFadeIn).SetEase(tween::Ease::OutSine))
        .Insert(pressAt, tween::DOScale(hand.get(), 1.0f, kHandScaleIn).SetEase(tween::Ease::OutBack))
        .Insert(moveAt, uikit::DOAnchorPos(handContainer.get(), endPosition, kMoveTime).SetEase(tween::Ease::InOutSine))
        .Insert(liftAt, tween::DOScale(hand.get(), kHandScaleUp, kScaleOut).SetEase(tween::Ease::InSine))
        .Insert(liftAt + kFadeOutDelay, uikit::DOFade(handImage.get(), 0.0f, kFadeOut))
        .SetLoops(tween::kInfiniteLoops);
}

// An inactive overlay shows nothing, so nothing needs to keep animating.
void UIFtue::OnDisable() {
    StopHand();
    // Completing the switch leaves activeCanvasGroup naming the one lit panel, ready for the next
    // step. The hand stays stopped until OnStepChanged() starts it again.
    tweener.Kill(true);
}
