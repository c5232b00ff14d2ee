/*
 * Turns keys and pointer swipes into game events and advances the running game after the updates.
 * Both inputs end in HandleGesture, which fires the events directly in normal play and, during the
 * tutorial, accepts only the gesture the current step waits for. The stack rises and the loss is
 * checked only once the tutorial is completed.
 */
#include "consent/GDPR.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/Stack.h"
#include "storage/DataStorage.h"
#include "ui/UIRoot.h"

// After every update: the container turns, gestures are read, the stack rises and
// the loss is checked against the raised tower.
void GameplayManager::LateUpdate() {
    if (Zentro::GDPR::state() == Zentro::GDPR::State::None) return;
    const float dt = engine::Time::deltaTime();
    // This runs ahead of the pause check, so the container keeps turning while paused is set;
    // pausedSpin is what holds it still.
    if (ftueStep == FtueStep::Completed && !gameOverAnimation && !pausedSpin && container) {
        engine::Vector3 euler = container->localEulerAngles();
        euler.y += 10.0f * dt;
        container->SetLocalEulerAngles(euler);
        if (containerNext) containerNext->SetLocalRotation(container->localRotation());
    }
    // Keys are read before the pause check because Escape must also work while paused.
    ReadKeyboard();
    if (paused || completed) return;
    timeSpent += dt;
    if (engine::Input::GetMouseButtonDown(0)) {
        // A press on a button belongs to the UI, not to the figure.
        if (!engine::Input::pointerClaimedByUI()) prevInputPosition = engine::Input::mousePosition();
        return;
    }
    ReadGestures();
    if (ftueStep != FtueStep::Completed) return;
    if (stack) stack->transform()->Translate({0.0f, speed * dt, 0.0f}, engine::Space::World);
    // The full search for the top brick is left out here; the last one found is enough for a check
    // on every frame.
    CheckLoose(false);
}

void GameplayManager::ReadGestures() {
    // A release counts only if its press was recorded.
    if (!engine::Input::GetMouseButtonUp(0) || !prevInputPosition) return;
    engine::Vector2 travel = engine::Input::mousePosition() - *prevInputPosition;
    // Clearing the position lets one press yield at most one gesture.
    prevInputPosition.reset();
    Gesture gesture = ClassifyGesture(travel, INPUT_GAP);
    HandleGesture(gesture.kind, gesture.clockwise);
}

void GameplayManager::ReadKeyboard() {
    using engine::Input;
    using engine::KeyCode;
    if (Input::GetKeyDown(KeyCode::Escape)) {
        if (paused) {
            // Nobody else can lift the pause when there are no screens.
            if (!UIRoot::main) Resume();
        } else if (isGameInProgress() && !completed) {
            Pause(true);
            if (UIRoot::main) UIRoot::main->ShowPauseMenu();
        }
        return;
    }
    if (paused || completed) return;
    if (Input::GetKeyDown(KeyCode::Left)) HandleGesture(GestureKind::Rotate, false);
    if (Input::GetKeyDown(KeyCode::Right)) HandleGesture(GestureKind::Rotate, true);
    if (Input::GetKeyDown(KeyCode::Up)) HandleGesture(GestureKind::Flip, false);
    // Both keys share one test, so pressing them in the same frame drops once.
    if (Input::GetKeyDown(KeyCode::Down) || Input::GetKeyDown(KeyCode::Space)) HandleGesture(GestureKind::Drop, false);
}

// The tutorial runs drop, clockwise turn, counterclockwise turn, flip, and any other gesture is
// ignored. Each step is advanced before its event fires, so whatever the event runs already sees
// the new step.
void GameplayManager::HandleGesture(GestureKind kind, bool clockwise) {
    switch (ftueStep) {
        case FtueStep::Completed:
            if (completed) return;
            if (kind == GestureKind::Rotate) eventRotate(clockwise);
            if (kind == GestureKind::Flip) eventFlip();
            if (kind == GestureKind::Drop) {
                eventDrop();
                ++dropCounter;
            }
            // Normal play leaves here, so the notice and the save below happen only when a
            // tutorial step has advanced.
            return;
        case FtueStep::Drop:
            if (kind != GestureKind::Drop) return;
            SetFtueStep(FtueStep::RotateClockwise);
            eventDrop();
            break;
        case FtueStep::RotateClockwise:
            if (kind != GestureKind::Rotate || !clockwise) return;
            SetFtueStep(FtueStep::RotateClockwiseR);
            eventRotate(true);
            break;
        case FtueStep::RotateClockwiseR:
            if (kind != GestureKind::Rotate || clockwise) return;
            SetFtueStep(FtueStep::Flip);
            eventRotate(false);
            break;
        case FtueStep::Flip:
            if (kind != GestureKind::Flip) return;
            SetFtueStep(FtueStep::Completed);
            eventFlip();
            break;
    }
    if (UIRoot::main) UIRoot::main->OnStepChanged(static_cast<int>(ftueStep));
    // Reached with this step only on the change from Flip, so the flag is written once per
    // finished tutorial.
    if (ftueStep == FtueStep::Completed) {
        Zentro::DataStorage::SetInt(FTUE_PASSED, 1, false);
        Zentro::DataStorage::Save();
    }
}

void GameplayManager::SetFtueStep(FtueStep step) {
    ftueStep = step;
    if (ftueShape) ftueShape->SetActive(step == FtueStep::Drop);
}
