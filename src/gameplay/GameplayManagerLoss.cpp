/*
 * Carries a game from the loss to either a continue or the game over. LooseGame sets completed and
 * plays the border animation, after which the screens offer the choice. A continue clears the
 * middle of the tower in LooseGameCancel and then clears completed in RestartAfterContinue;
 * accepting the loss runs the closing spin and drops the cap. Boost uses the same clearing without
 * the restart. Callbacks that fire later hold a handle to the manager and check it, as it may be
 * gone by then.
 */
#include <algorithm>
#include <memory>

#include "engine/Transform.h"
#include "gameplay/Figure.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/Stack.h"
#include "modes/GameMode.h"
#include "modes/UserProgress.h"
#include "tween/TransformTweens.h"
#include "tween/Tweens.h"
#include "ui/UIRoot.h"

namespace {

// World height a figure must exceed to be considered for clearing.
constexpr float CANDIDATE_MIN_Y = -6.0f;
// Seconds between one figure's disposal and the next.
constexpr double DISPOSAL_INTERVAL = 0.025;

}  // namespace

void GameplayManager::LooseGame() {
    if (!isGameInProgress() || completed) return;
    // Set before anything is animated, so the repeated checks that call this cannot start a second
    // loss.
    completed = true;
    if (!spriteBorderBottom || !spriteBorderTop) {
        AskScreensAfterLoss();
        return;
    }
    bottomBorderTweener.Kill();
    const auto self = engine::Handle<GameplayManager>(this);
    // The bottom line first closes up to the top line; the colour change and the screens follow
    // from its completion.
    bottomBorderTweener = tween::DOMoveY(spriteBorderBottom->transform(), spriteBorderTop->transform()->position().y,
                                         0.25f)
                              .OnComplete([self] {
                                  if (self) self->ShowLossOnBorders();
                              });
}

void GameplayManager::ShowLossOnBorders() {
    if (!spriteBorderTop) return;
    const auto self = engine::Handle<GameplayManager>(this);
    const engine::Handle<engine::GameObject> top = spriteBorderTop;
    topBorderColorTweener.Kill();
    // The screens wait for this 0.3 s tween and not for the 4 s shake below, which plays on behind
    // them.
    topBorderColorTweener = tween::To<engine::Color>([top] { return BorderColor(top); },
                                                     [top](engine::Color c) { SetBorderColor(top, c); },
                                                     borderBlinkColor, 0.3f)
                                .OnComplete([self] {
                                    if (self) self->AskScreensAfterLoss();
                                });
    topBorderTweener.Kill();
    topBorderTweener = tween::DOShakeScale(top->transform(), 4.0f, 1.0f, 10, 90.0f, true);
    if (spriteBorderBottom) spriteBorderBottom->SetActive(false);
}

// Without screens nobody can offer a continue, so the game over is accepted.
void GameplayManager::AskScreensAfterLoss() {
    if (!UIRoot::main) {
        LooseGameConfirm();
        return;
    }
    const auto self = engine::Handle<GameplayManager>(this);
    UIRoot::main->Loose(
        UserProgress::score(),
        [self] {
            if (self) self->LoseGameCancelWithDelay();
        },
        [self] {
            if (self) self->LooseGameConfirm();
        },
        isClassic());
}

void GameplayManager::LoseGameCancelWithDelay() {
    if (UIRoot::main) UIRoot::main->HidePauseMenu();
    // Continue and boost share this handle, so at most one clearing routine runs and a new one
    // cuts off the old.
    StopRoutine(clearingRoutine);
    clearingRoutine = StartRoutine(LooseGameCancel(true, 4, nullptr, 1.0f));
}

void GameplayManager::Boost(std::function<void()> onComplete) {
    StopRoutine(clearingRoutine);
    clearingRoutine = StartRoutine(LooseGameCancel(false, 8, std::move(onComplete), 0.0f));
}

std::vector<Figure*> GameplayManager::ClearingCandidates() const {
    std::vector<Figure*> candidates;
    for (Figure* figure : AllFigures()) {
        // The hand and the preview are not part of the tower and must survive the clearing.
        if (figure == figureActive.get() || figure == figureNext.get()) continue;
        if (figure->transform()->position().y > CANDIDATE_MIN_Y) candidates.push_back(figure);
    }
    // Lowest first, because ClearingRange picks by index and its middle has to mean the middle of
    // the tower. Equal heights keep their order in AllFigures.
    std::stable_sort(candidates.begin(), candidates.end(), [](Figure* a, Figure* b) {
        return a->transform()->position().y < b->transform()->position().y;
    });
    return candidates;
}

// Gives a half-open index window around n / 2, reaching n / amount1 to each side. Ten figures with
// amount1 = 4 give k = 2 and the window 3 to 7, so indices 3 to 6 go; with 8 it is 4 to 6. Fewer
// figures than a positive amount1 make k zero and clear nothing.
std::pair<int, int> GameplayManager::ClearingRange(int n, int amount1) {
    // Both special values give an empty window: for n = 10, 0 yields {5, 5} and -1 yields {15,
    // -5}, so callers must allow for first exceeding last.
    const int k = amount1 == 0 ? 0 : amount1 == -1 ? -n : n / amount1;
    return {std::max(n / 2 - k, 0), std::min(n / 2 + k, n)};
}

engine::Routine GameplayManager::LooseGameCancel(bool fromContinue, int amount1, std::function<void()> onComplete,
                                                 float delay) {
    // Once a continue has been used, a later boost must not reset the flag.
    isContinueUsed = isContinueUsed || fromContinue;
    if (spriteBorderBottom) spriteBorderBottom->SetActive(false);
    PaintBordersWhite();
    co_await engine::RealSeconds{delay};
    PaintBordersWhite();

    // Figures can be destroyed during the waits below, so handles are kept and tested before each
    // use.
    std::vector<engine::Handle<Figure>> candidates;
    for (Figure* figure : ClearingCandidates()) candidates.emplace_back(figure);
    const auto [first, last] = ClearingRange(static_cast<int>(candidates.size()), amount1);
    for (int i = first; i < last; ++i) {
        Figure* figure = candidates[static_cast<size_t>(i)];
        if (!figure) continue;
        const auto self = engine::Handle<GameplayManager>(this);
        figure->DisposeWithDelay(static_cast<float>((i - first) * DISPOSAL_INTERVAL), [self](Figure* disposed) {
            if (!self) return;
            self->PaintBordersWhite();
            self->PlayDestructionEffect(disposed->transform()->position(), engine::Color::white());
            self->OnFigureDestroyed(disposed);
        });
    }
    // This is the delay of the last disposal: for the window 3 to 7 the delays are 0, 0.025, 0.05
    // and 0.075 s, and the wait is 0.075 s.
    if (last > first) co_await engine::RealSeconds{(last - 1 - first) * DISPOSAL_INTERVAL};
    // The disposals run at the end of their frames; let the last one land.
    co_await engine::NextFrame{};

    for (int i = 0; i < static_cast<int>(candidates.size()); ++i) {
        if (i >= first && i < last) continue;
        // The candidates that were kept, below the gap as well as above it, are handed to gravity
        // once the cleared ones are gone.
        if (Figure* figure = candidates[static_cast<size_t>(i)]) figure->ForceGravity(0.0f);
    }
    if (fromContinue) {
        // The restart is timed apart from this routine, so stopping clearingRoutine from here on
        // does not cancel it.
        tween::DelayedCall(1.0f, [handle = engine::Handle<GameplayManager>(this)] {
            if (handle) handle->RestartAfterContinue();
        });
    } else if (spriteBorderBottom) {
        spriteBorderBottom->SetActive(true);
    }
    // The exchange empties the callback before it runs, so it is called at most once.
    if (onComplete) std::exchange(onComplete, nullptr)();

    co_await engine::RealSeconds{2.0};
    if (onComplete) std::exchange(onComplete, nullptr)();
    co_await engine::RealSeconds{3.0};
    PaintBordersWhite();
}

void GameplayManager::RestartAfterContinue() {
    // This has to precede CreateNewFigure, which returns at once while completed is set.
    completed = false;
    paused = false;
    pausedSpin = false;
    if (spriteBorderBottom) spriteBorderBottom->SetActive(true);
    // A figure still waiting in the hand is kept, and only an empty or already dropped hand gets a
    // new one.
    if (!figureActive || !figureActive->waitForDrop()) CreateNewFigure();
}

void GameplayManager::LooseGameConfirm() {
    StopRoutine(postSpawnRoutine);
    // Stops the container's idle turn in LateUpdate until the closing spin has ended.
    gameOverAnimation = true;
    SetBordersActive(false);
    StopRoutine(blinkRoutine);
    // Under the stack, the last figure turns together with the tower.
    if (figureActive && stack) figureActive->transform()->SetParent(stack->transform(), true);
    if (containerNext) containerNext->gameObject()->SetActive(false);
    DropCap();
    SetWinView();
    SpinStackForGameOver();
    gameModeActive->LooseGameConfirm();
}

void GameplayManager::SpinStackForGameOver() {
    if (!stack) {
        // With no spin to wait for, the flag is cleared here, or the idle turn would stay blocked.
        gameOverAnimation = false;
        return;
    }
    engine::Transform* stackTransform = stack->transform();
    engine::Vector3 euler = stackTransform->eulerAngles();
    euler.y += 270.0f;
    // FastBeyond360 keeps the full 270 degrees, where the shortest path would be 90 the other way.
    tween::DORotate(stackTransform, euler, 1.6f, tween::RotateMode::FastBeyond360)
        .SetEase(animationCurve)
        .OnComplete([handle = engine::Handle<GameplayManager>(this)] {
            if (handle) handle->gameOverAnimation = false;
        });
}

// The theme's crown falls onto the tower once the framing has dropped.
void GameplayManager::DropCap() {
    engine::Template capPrefab = ActivePackCap();
    if (!capPrefab.valid() || !stack) return;
    // Keeps at most one cap on the tower.
    RemoveCap();
    engine::GameObject* capObject = engine::Instantiate(capPrefab, stack->transform());
    cap = capObject;
    engine::Transform* capTransform = capObject->transform();
    capTransform->SetPositionAndRotation({0.0f, spawnY + 5.0f, 0.0f}, stack->transform()->rotation());
    // Without a known top brick the fall is measured from spawnY.
    float highest = spawnY;
    if (topBrickTransform) highest = topBrickTransform->position().y;
    tween::DOShakeRotation(capTransform, 1.95f, 90.0f, 2, 90.0f, true);
    const auto self = engine::Handle<GameplayManager>(this);
    // The landing height is fixed now, from the tower as it stands: a top brick at 4 puts the cap
    // at 1.1.
    tween::DOMoveY(capTransform, highest + 0.1f - 3.0f, 2.0f).OnComplete([self, capTransform] {
        tween::DOPunchScale(capTransform, {0.05f, -0.2f, 0.05f}, 1.5f, 10, 1.0f);
        if (!self) return;
        if (self->winVFX) self->winVFX->SetActive(true);
        if (self->stack) tween::DOPunchPosition(self->stack->transform(), {0.0f, -0.15f, 0.0f}, 2.0f, 10, 1.0f);
    });
}

void GameplayManager::RemoveCap() {
    if (cap) engine::Destroy(cap.get());
    cap.Reset();
}
