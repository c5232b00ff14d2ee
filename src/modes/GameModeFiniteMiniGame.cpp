/*
 * Carries the game from a won level back into play on the same tower. WaitWin lets the win delay
 * pass and hands the UI two callbacks: one destroys a layer for each tap, the other ends the
 * tapping and scores the bonus. The end leads to the level-up screen, whose own callback calls
 * BackToPlay. scoreIncrement and scoreIncrementStep carry the bonus from tap to tap. Without a
 * UIRoot there is nobody to tap or confirm, so the chain runs straight through to BackToPlay.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "config/FlexValues.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "gameplay/Brick.h"
#include "gameplay/GameplayManager.h"
#include "modes/GameModeFinite.h"
#include "modes/UserProgress.h"
#include "ui/UIRoot.h"
#include "ui/sound/Haptic.h"

engine::Routine GameModeFinite::WaitWin() {
    co_await engine::Seconds{WIN_WAIT};
    winRoutine = {};
    GameplayManager* manager = gameplayManager;
    progress = 0;
    if (levelCurrent() > 1) manager->SetMiniGameView();
    manager->SetBordersActive(false);
    SetPlayersFiguresActive(false);
    scoreIncrement = 0;
    // A brick pays step / 3 in whole numbers and a tap that finds a lower layer adds 1 to the
    // step, so the first three layers pay 1 point a brick (3, 4, 5) and the fourth pays 2 (6 / 3).
    scoreIncrementStep = 3;
    if (!UIRoot::main) {
        MiniGameComplete(0.0f);
        co_return;
    }
    // The UI may keep the callbacks longer than this mode lives; through the handle a late call
    // finds null and does nothing.
    engine::Handle<GameModeFinite> self(this);
    UIRoot::main->ShowFinalCrush(
        [self](float fill) {
            if (GameModeFinite* mode = self.get()) mode->MiniGameComplete(fill);
        },
        [self] {
            if (GameModeFinite* mode = self.get()) mode->MiniGameHit();
        });
}

void GameModeFinite::SetPlayersFiguresActive(bool active) {
    GameplayManager* manager = gameplayManager;
    if (Figure* hand = manager->figureActive.get()) hand->gameObject()->SetActive(active);
    if (engine::Transform* next = manager->containerNext.get()) next->gameObject()->SetActive(active);
}

void GameModeFinite::MiniGameHit() {
    GameplayManager* manager = gameplayManager;
    const Figure* hand = manager ? manager->figureActive.get() : nullptr;
    const Figure* next = manager ? manager->figureNext.get() : nullptr;
    std::vector<Brick*> candidates;
    for (Brick* brick : Brick::bricks()) {
        // Bricks already on their way out are passed over, so a quick second tap takes the next
        // layer.
        if (brick->isDestroying() || brick->transform()->position().y <= MINI_GAME_LOWEST_Y) continue;
        const Figure* owner = brick->figure();
        if (owner && (owner == hand || owner == next)) continue;
        candidates.push_back(brick);
    }
    if (candidates.empty()) return;
    std::stable_sort(candidates.begin(), candidates.end(), [](const Brick* a, const Brick* b) {
        return a->transform()->position().y > b->transform()->position().y;
    });
    float layerY = candidates.front()->transform()->position().y;
    for (Brick* brick : candidates) {
        float y = brick->transform()->position().y;
        if (std::fabs(y - layerY) > MINI_GAME_LAYER_TOLERANCE) {
            Haptic::Play(Haptic::HapticType::Error);
            scoreIncrementStep += 1;
            return;
        }
        // The tolerance runs from brick to brick, not from the top one: heights 5.00, 4.95 and
        // 4.88 fall in one tap.
        layerY = y;
        brick->DelayedDestroy(0.01f);
        scoreIncrement += scoreIncrementStep / 3;
    }
}

void GameModeFinite::MiniGameComplete(float /*fill*/) {
    double multiplier = Zentro::FlexValues::GetDouble("mini_game_score_mult", 0.0);
    // Fractions are dropped: factor 0.5 with 7 points gives 3. With no remote factor the bonus is
    // 0.
    double bonus = std::trunc(multiplier * static_cast<double>(scoreIncrement));
    // A huge or broken factor must not wrap the score around.
    scoreIncrement = std::isfinite(bonus) ? static_cast<int>(std::clamp(bonus, 0.0, 1.0e9)) : 0;
    UserProgress::SetScore(UserProgress::score() + scoreIncrement);
    // The mini-game view lifts the tower's top above the spawn line; play resumed
    // there would be lost at once, so the tower goes back to its framing while the
    // level-up screen shows.
    if (levelCurrent() > 1 && gameplayManager) gameplayManager->SetDefaultView(true);
    if (!UIRoot::main) {
        BackToPlay();
        return;
    }
    UIRoot::main->SetScore(UserProgress::score(), scoreIncrement, UserProgress::scoreBest());
    engine::Handle<GameModeFinite> self(this);
    UIRoot::main->ShowLevelUp([self] {
        if (GameModeFinite* mode = self.get()) mode->BackToPlay();
    });
}

void GameModeFinite::BackToPlay() {
    GameplayManager* manager = gameplayManager;
    progress = 0;
    manager->paused = false;
    isGameInProgress = true;
    miniGameActive = false;
    manager->SetBordersActive(true);
    SetPlayersFiguresActive(true);
    if (UIRoot::main) UIRoot::main->SetLevelProgress(levelProgress(), levelCurrent());
}
