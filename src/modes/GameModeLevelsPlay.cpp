/*
 * Plays the daily challenge from scene start to its win or loss. OnStart builds the tower before a
 * game starts or the menu shows, and StartNewGame seeds the figures and opens play. Destroyed
 * bricks then feed score, combo, coins and level progress until OnLevelCompleted pays, records the
 * date and spins the tower, with the win screen at the end of the spin. isGameInProgress gates the
 * brick and win handlers, so it must be set before play and dropped when play ends.
 */
#include <algorithm>
#include <string>

#include "analytics/Analytics.h"
#include "config/FlexValues.h"
#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "gameplay/Brick.h"
#include "gameplay/Figure.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/Stack.h"
#include "modes/GameModeLevels.h"
#include "modes/TowerSegments.h"
#include "modes/UserProgress.h"
#include "storage/DataStorage.h"
#include "tween/TransformTweens.h"
#include "ui/UIRoot.h"
#include "ui/sound/Haptic.h"

namespace {

int RemoteCoins(const char* key) {
    // A negative remote amount counts as 0, so a reward can never take coins away.
    return static_cast<int>(std::clamp<int64_t>(Zentro::FlexValues::GetLong(key, 0), 0, 1000000));
}

void SendChallengeEvent(const char* name) {
    Zentro::Analytics::Analytics::SendEvent(name, {{"gameID", std::to_string(GameplayManager::gameId)}});
}

}  // namespace

void GameModeLevels::OnStart() {
    ENGINE_ASSERT(gameplayManager != nullptr, "GameModeLevels::OnStart runs after Init gave it its manager");
    // The tower has to stand before a game begins, and the progress shown below is read from it.
    CreateNewLevel();
    if (GameplayManager::startNewGame || !GameplayManager::ftuePassed()) {
        gameplayManager->StartNewGame();
    } else if (UIRoot::main) {
        UIRoot::main->ShowMainMenu();
    }
    if (UIRoot::main) {
        UIRoot::main->SetLevelProgress(level.GetProgress(), levelCurrent());
        UIRoot::main->SetScore(UserProgress::score(), 0, UserProgress::scoreBest());
    }
}

void GameModeLevels::StartNewGame() {
    GameplayManager* manager = gameplayManager;
    ENGINE_ASSERT(manager != nullptr, "GameModeLevels starts a game only after Init gave it its manager");
    coins = 0;
    won = false;
    int seed = DateSeed(ChallengeDate());
    // The lookup uses the table from the last UpdateConfig, normally the one run when the tower
    // was built; the call further down refreshes it only after this game's seed is fixed.
    if (auto replaced = seedReplaceDictionary.find(seed); replaced != seedReplaceDictionary.end()) {
        seed = replaced->second;
    }
    manager->rnd = engine::Random(seed);
    // The repeat rule looks at the last figure drawn; a figure of an earlier game must
    // not bend this date's sequence.
    manager->figureLast = {};
    UpdateConfig();
    isGameInProgress = true;
    // Needs the config just read, as the speed table is part of it.
    UpdateSpeed();
    if (UIRoot::main) {
        UIRoot::main->ShowNotes(NOTE_GOAL, NOTE_GOAL_TIME);
        UIRoot::main->ShowGameplay();
    }
    SendChallengeEvent("DCstarted");
}

void GameModeLevels::OnBrickDestroyed(Brick* brick, engine::Vector3 /*position*/) {
    if (!isGameInProgress) return;
    GameplayManager& manager = *gameplayManager;
    // The multiplier is taken before the combo goes up: the first four bricks of a combo score 1
    // each, the fourth also pays coins, and the fifth scores 2.
    const int multiplier = manager.scoreCombo / 4 + 1;
    manager.scoreMultiplicator = multiplier;
    score += multiplier;
    manager.scoreCombo += 1;
    if (manager.scoreCombo % 4 == 0) coins += RemoteCoins("coinsAmountForTile");
    Haptic::Play(Haptic::HapticType::ImpactLight);
    DestroyEmptyFigures(brick);
    UpdateSpeed();
    // Comes before the progress is shown, so this brick is already counted; removing the last
    // listed brick also fires the level's onSegmentCompleted.
    level.RemoveBrick(brick);
    auto* bottom = manager.spriteBorderBottom.get();
    if (bottom && bottom->transform()->position().y < GameplayManager::OUT_OF_SCREEN_Y) {
        // Has to follow UpdateSpeed, which sets the speed from the table again on each brick and
        // would overwrite this one.
        manager.speed = GameplayManager::OUT_OF_SCREEN_SPEED;
    }
    if (UIRoot::main) {
        UIRoot::main->SetLevelProgress(level.GetProgress(), levelCurrent());
        UIRoot::main->SetScore(score, multiplier, UserProgress::scoreBest());
    }
}

void GameModeLevels::OnBrickDestroyed(engine::Vector3 position, engine::Color color) {
    if (isGameInProgress && gameplayManager) gameplayManager->PlayDestructionEffect(position, color);
}

void GameModeLevels::OnLevelCompleted(Figure* figure) {
    GameplayManager* manager = gameplayManager;
    // completed and paused are set right after this check, so a second call for the same win
    // returns before any coins are paid or the date is recorded again.
    if (!manager || !isGameInProgress || manager->completed || manager->paused) return;
    manager->completed = true;
    manager->paused = true;
    RecordWonDate();
    coins += RemoteCoins("coinsAmountForWin");
    // The coins gathered during play reach the player's total only here, together with the win
    // reward; the losing path adds none.
    UserProgress::SetCoins(UserProgress::coins() + coins);
    if (figure && manager->stack) {
        // The tower crumbles only if a figure caused the win; called with null, the bricks stay
        // and just spin.
        for (Brick* brick : manager->stack->gameObject()->GetComponentsInChildren<Brick>()) brick->DelayedDestroy(0.3f);
    }
    AnimateBordersForWin();
    SendChallengeEvent("DCcompleted");
    isGameInProgress = false;
    won = true;
    if (engine::GameObject* vfx = manager->winVFX.get()) {
        if (manager->stack && manager->stack->floor) {
            // Moved to the floor before it is switched on, so the effect does not start at its old
            // place.
            vfx->transform()->SetPosition(manager->stack->floor->transform()->position());
        }
        vfx->SetActive(true);
    }
    if (UIRoot::main) {
        UIRoot::main->SetLevelProgress(1.0f, levelCurrent());
        UIRoot::main->SetScore(UserProgress::score(), 0, UserProgress::scoreBest());
    }
    manager->gameOverAnimation = true;
    manager->SetBordersActive(false);
    // The figure that reached the floor crumbles with the tower; only one still
    // hovering leaves the view.
    if (Figure* hand = manager->figureActive.get(); hand && hand != figure) hand->gameObject()->SetActive(false);
    if (engine::Transform* next = manager->containerNext.get()) next->gameObject()->SetActive(false);
    SpinStackForWin();
}

void GameModeLevels::RecordWonDate() {
    const std::string won = Zentro::DataStorage::GetString(DAILY_PROGRESS, false, "");
    // Appends to the stored text, one date after another, each closed by a semicolon, as in
    // "2024/03/05;2024/03/06;". Readers depend on that separator and on the format of FormatDate.
    Zentro::DataStorage::SetString(DAILY_PROGRESS, won + FormatDate(ChallengeDate()) + ";", false);
    Zentro::DataStorage::Save();
}

void GameModeLevels::AnimateBordersForWin() {
    GameplayManager& manager = *gameplayManager;
    // Running border animations are stopped first so they do not work against the ones started
    // here.
    manager.StopBorderAnimations();
    manager.AnimateBordersColor(manager.borderBlinkColor, 0.3f);
    if (engine::GameObject* top = manager.spriteBorderTop.get()) {
        tween::DOShakeScale(top->transform(), 4.0f, 1.0f, 10, 90.0f, true);
    }
    if (engine::GameObject* bottom = manager.spriteBorderBottom.get()) bottom->SetActive(false);
}

// The spin runs even while the game's time is scaled; the win screen follows it.
void GameModeLevels::SpinStackForWin() {
    GameplayManager& manager = *gameplayManager;
    // The tween may finish after the manager is gone; the handle keeps the callback from touching
    // it then, while the win screen is still shown.
    engine::Handle<GameplayManager> handle(&manager);
    auto showWin = [handle] {
        if (handle) handle->gameOverAnimation = false;
        if (UIRoot::main) UIRoot::main->Win(UserProgress::score(), nullptr);
    };
    Stack* stack = manager.stack.get();
    if (!stack) {
        // With no stack there is no spin to wait for, so the win screen is shown at once.
        showWin();
        return;
    }
    engine::Transform* stackTransform = stack->transform();
    engine::Vector3 euler = stackTransform->eulerAngles();
    // The turn is relative to the present angle: 200 becomes 470. FastBeyond360 makes it go the
    // full 270 degrees rather than the shorter way back.
    euler.y += 270.0f;
    tween::DORotate(stackTransform, euler, WIN_SPIN_TIME, tween::RotateMode::FastBeyond360)
        .SetEase(manager.animationCurve)
        .SetUpdate(true)
        .OnComplete(showWin);
}

void GameModeLevels::LooseGameConfirm() {
    isGameInProgress = false;
    SendChallengeEvent("DCfailed");
    if (UIRoot::main) UIRoot::main->SetScore(UserProgress::score(), 0, UserProgress::scoreBest());
}

void GameModeLevels::BreakLevel() {
    // Marks the game as over without a reward, a recorded date or an event.
    if (gameplayManager) gameplayManager->completed = true;
    isGameInProgress = false;
}
