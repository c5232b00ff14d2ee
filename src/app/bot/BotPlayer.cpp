#include "app/bot/BotPlayer.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "app/bot/TowerReader.h"
#include "app/scenes/Scenes.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "gameplay/Brick.h"
#include "gameplay/Figure.h"
#include "gameplay/GameplayManager.h"
#include "modes/UserProgress.h"
#include "render/ui/Button.h"
#include "ui/UIRootScreens.h"
#include "ui/screens/UIGameOver.h"

namespace app::bot {

namespace {

constexpr float kSwipePixels = 160.0f;
// Frames to leave between gestures, so the game has classified one before the next.
constexpr int kGestureCooldownFrames = 2;

engine::Vector2 ScreenCenter() {
    return {std::max(engine::Input::screenWidth(), 2) * 0.5f, std::max(engine::Input::screenHeight(), 2) * 0.5f};
}

}  // namespace

std::string BotGameReport::Line() const {
    char line[160];
    std::snprintf(line, sizeof line, "game id=%d score=%d layers=%d figures=%d seconds=%.1f", gameId, score, layers,
                  figures, seconds);
    return line;
}

BotPlayer::BotPlayer(BotPointer& pointer, Settings settings)
    : pointer_(pointer), settings_(std::move(settings)), startedAt_(std::chrono::steady_clock::now()) {}

std::string BotPlayer::SummaryLine() const {
    int best = 0;
    for (const BotGameReport& report : reports_) best = std::max(best, report.score);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt_).count();
    char line[160];
    std::snprintf(line, sizeof line, "summary games=%zu best=%d speed=%.1f", reports_.size(), best,
                  wall > 0.0 ? gameSecondsTotal_ / wall : 0.0);
    return line;
}

void BotPlayer::OnEndOfFrame() {
    gameSecondsTotal_ += engine::Time::unscaledDeltaTime();
    if (cooldownFrames_ > 0) --cooldownFrames_;
    GameplayManager* manager = GameplayManager::main;
    if (!manager || engine::SceneManager::loading()) return;
    Observe(*manager);
    Act(*manager);
}

void BotPlayer::Observe(GameplayManager& manager) {
    const bool playing = GameplayManager::isGameInProgress();
    if (playing && !inGame_ && !GameOverShown()) {
        inGame_ = true;
        current_ = {};
        bricksCleared_ = 0;
        destroyingSeen_.clear();
        hovering_ = {};
        screens_.OnGameStarted();
    }
    if (!inGame_) return;
    if (GameOverShown()) {
        FinishGame();
        return;
    }
    if (!playing) return;
    current_.gameId = GameplayManager::gameId;
    current_.score = UserProgress::score();
    current_.seconds = manager.timeSpent;
    if (!manager.completed) CountClearedBricks();
    if (hovering_ && !hovering_->waitForDrop()) {
        ++current_.figures;
        hovering_ = {};
    }
    Figure* hand = manager.figureActive.get();
    if (hand && hand->waitForDrop() && !hovering_) hovering_ = hand;
}

// Without a game-over screen in the scene, a game ends when it stops running.
bool BotPlayer::GameOverShown() const {
    const auto* root = dynamic_cast<const UIRootScreens*>(UIRoot::main);
    if (!root || !root->gameOver) return !GameplayManager::isGameInProgress();
    // Fully shown: its buttons take presses only once the screen has appeared.
    return root->gameOver->isVisible() && ScreenAnswers::Pressable(root->gameOver->button.get());
}

// A brick is on its way out only when a full layer was found (or a figure removed,
// which a normal game does not do while it runs), so each one counts once.
void BotPlayer::CountClearedBricks() {
    std::unordered_set<const Brick*> destroying;
    for (const Brick* brick : Brick::bricks()) {
        if (!brick->isDestroying()) continue;
        destroying.insert(brick);
        if (!destroyingSeen_.count(brick)) ++bricksCleared_;
    }
    destroyingSeen_ = std::move(destroying);
}

void BotPlayer::Act(GameplayManager& manager) {
    if (!inGame_ && settings_.games > 0 && static_cast<int>(reports_.size()) >= settings_.games) {
        QuitWhenDone();
        return;
    }
    if (AnswerScreens()) return;
    // A level-up celebration pauses the game; it resumes by itself.
    if (!inGame_ || manager.paused || manager.completed || !HandReady(manager)) return;
    Figure& hand = *manager.figureActive;
    if (manager.ftueStep != GameplayManager::FtueStep::Completed) {
        PassTutorial(manager, hand);
    } else {
        SteerFigure(manager, hand);
    }
}

void BotPlayer::QuitWhenDone() {
    if (!summaryPrinted_ && settings_.print) settings_.print(SummaryLine());
    summaryPrinted_ = true;
    if (auto* engine = engine::Engine::CurrentOrNull()) engine->Quit();
}

// A button is pressed once its screen has been up for the screen delay, and one
// press at a time: the screen answers it before the next is chosen.
bool BotPlayer::AnswerScreens() {
    const auto* root = dynamic_cast<const UIRootScreens*>(UIRoot::main);
    if (!root || !ScreenAnswers::ScreenInTheWay(*root)) {
        screenSeconds_ = 0.0f;
        return false;
    }
    screenSeconds_ += engine::Time::unscaledDeltaTime();
    if (screenSeconds_ < settings_.screenDelay || !pointer_.idle() || cooldownFrames_ > 0) return true;
    if (std::optional<engine::Vector2> tap = screens_.NextTap(*root)) {
        pointer_.Tap(*tap);
        screenSeconds_ = 0.0f;
        cooldownFrames_ = kGestureCooldownFrames;
    }
    return true;
}

bool BotPlayer::HandReady(const GameplayManager& manager) const {
    const Figure* hand = manager.figureActive.get();
    if (!hand || !hand->waitForDrop() || hand->moving()) return false;
    return pointer_.idle() && cooldownFrames_ == 0 && !TowerReader::TowerSettling();
}

void BotPlayer::PassTutorial(GameplayManager& manager, Figure&) {
    switch (manager.ftueStep) {
        case GameplayManager::FtueStep::Drop: Perform(BotAction::Drop); break;
        case GameplayManager::FtueStep::RotateClockwise: Perform(BotAction::RotateClockwise); break;
        case GameplayManager::FtueStep::RotateClockwiseR: Perform(BotAction::RotateCounterClockwise); break;
        case GameplayManager::FtueStep::Flip: Perform(BotAction::Flip); break;
        case GameplayManager::FtueStep::Completed: break;
    }
}

void BotPlayer::SteerFigure(GameplayManager& manager, Figure& hand) {
    if (steered_.get() != &hand) {
        steered_ = &hand;
        gesturesThisFigure_ = 0;
    }
    BotAction action = BotAction::Drop;
    if (gesturesThisFigure_ < settings_.maxGesturesPerFigure && manager.container) {
        HandPose pose;
        pose.localEuler = hand.transform()->localEulerAngles();
        pose.containerRotation = manager.container->rotation();
        if (manager.mainCameraTransform) pose.cameraForward = manager.mainCameraTransform->forward();
        action = NextAction(TowerReader::BrickPositions(hand), pose, TowerReader::ReadTower(manager));
    }
    ++gesturesThisFigure_;
    Perform(action);
}

void BotPlayer::Perform(BotAction action) {
    const engine::Vector2 center = ScreenCenter();
    switch (action) {
        case BotAction::Drop: pointer_.Tap(center); break;
        case BotAction::RotateClockwise: pointer_.Swipe(center, center + engine::Vector2{kSwipePixels, 0}); break;
        case BotAction::RotateCounterClockwise:
            pointer_.Swipe(center, center + engine::Vector2{-kSwipePixels, 0});
            break;
        case BotAction::Flip: pointer_.Swipe(center, center + engine::Vector2{0, kSwipePixels}); break;
    }
    cooldownFrames_ = kGestureCooldownFrames;
}

void BotPlayer::FinishGame() {
    current_.layers = bricksCleared_ / 4;
    reports_.push_back(current_);
    if (settings_.print) settings_.print(current_.Line());
    inGame_ = false;
    pointer_.Clear();
}

}  // namespace app::bot
