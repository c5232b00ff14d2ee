/*
 * Plays the game through pointer gestures and reports each finished game. At the end of each frame
 * Observe follows the running game, collecting score, figures and cleared bricks, and then Act
 * chooses what to do: quit, answer a screen, pass a tutorial step or steer the figure in hand.
 * Gestures wait until the pointer is idle, and most also until a short cooldown has run out.
 * Observe must run before Act, because it closes a finished game and Act compares the number of
 * reports with the requested number of games.
 */
#include "app/bot/BotPlayer.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "app/LaunchOptions.h"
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
#include "modes/Fingerprint.h"
#include "modes/GameModeLevels.h"
#include "modes/UserProgress.h"
#include "render/ui/Button.h"
#include "ui/UIRootScreens.h"
#include "ui/screens/UIFinalCrash.h"
#include "ui/screens/UIGameOver.h"

namespace app::bot {

namespace {

constexpr float kSwipePixels = 160.0f;
// Frames to leave between gestures, so the game has classified one before the next.
constexpr int kGestureCooldownFrames = 2;

engine::Vector2 ScreenCenter() {
    // Sizes below 2 are raised to 2, so a screen size of 0 still gives a centre of (1, 1).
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
    : pointer_(pointer), settings_(std::move(settings)), startedAt_(std::chrono::steady_clock::now()) {
    // A daily launch option forces daily-only mode even when the caller did not ask for it.
    settings_.dailyOnly = settings_.dailyOnly || !LaunchOptions().daily.empty();
}

void BotPlayer::Print(const std::string& line) const {
    if (settings_.print) settings_.print(line);
}

std::string BotPlayer::SummaryLine() const {
    int best = 0;
    for (const BotGameReport& report : reports_) best = std::max(best, report.score);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt_).count();
    char line[160];
    // Speed is game time over wall time: 600 game seconds played in 60 real ones print as 10.0.
    // The guard avoids dividing by zero.
    std::snprintf(line, sizeof line, "summary games=%zu best=%d speed=%.1f", reports_.size(), best,
                  wall > 0.0 ? gameSecondsTotal_ / wall : 0.0);
    return line;
}

void BotPlayer::OnEndOfFrame() {
    // Time and cooldown advance before the early return, so they also run during loading and
    // without a manager.
    gameSecondsTotal_ += engine::Time::unscaledDeltaTime();
    if (cooldownFrames_ > 0) --cooldownFrames_;
    GameplayManager* manager = GameplayManager::main;
    if (!manager || engine::SceneManager::loading()) return;
    Observe(*manager);
    Act(*manager);
}

void BotPlayer::Observe(GameplayManager& manager) {
    const bool playing = GameplayManager::isGameInProgress();
    // A new game starts here only once the previous game-over screen is gone; otherwise that old
    // screen would end the new game at once.
    if (playing && !inGame_ && !GameOverShown()) {
        inGame_ = true;
        current_ = {};
        bricksCleared_ = 0;
        destroyingSeen_.clear();
        hovering_ = {};
        figureNames_.clear();
        figuresSeen_.clear();
        // Null in other modes, which later makes ReportDaily return without output.
        challenge_ = dynamic_cast<GameModeLevels*>(manager.gameModeActive.get());
        screens_.OnGameStarted();
    }
    if (!inGame_) return;
    // Tested before the playing check, because the game may already have stopped when its screen
    // appears, and the report must still be made.
    if (GameOverShown()) {
        FinishGame();
        return;
    }
    // Between the end of play and the screen, the last values seen are kept for the report.
    if (!playing) return;
    current_.gameId = GameplayManager::gameId;
    current_.score = UserProgress::score();
    current_.seconds = manager.timeSpent;
    if (!manager.completed) CountClearedBricks();
    RecordFigures(manager);
    // A figure counts when it stops waiting for its drop, not when it is dealt. This comes before
    // the new hand is picked up, so a figure dropped and replaced within one frame is still
    // counted.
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
    // Only the bricks on their way out: a handful, while the tower holds hundreds.
    const std::span<Brick* const> destroying = Brick::destroyingBricks();
    std::vector<const Brick*> now(destroying.begin(), destroying.end());
    // Sorted by address for the binary search here and, after the move below, in the next frame.
    std::sort(now.begin(), now.end());
    for (const Brick* brick : now) {
        // Compared with the previous frame alone: if A and B were going and now B and C are, just
        // C is added.
        if (!std::binary_search(destroyingSeen_.begin(), destroyingSeen_.end(), brick)) ++bricksCleared_;
    }
    destroyingSeen_ = std::move(now);
}

void BotPlayer::Act(GameplayManager& manager) {
    // The limit is looked at between games, and a limit of 0 means playing on without end.
    if (!inGame_ && settings_.games > 0 && static_cast<int>(reports_.size()) >= settings_.games) {
        QuitWhenDone();
        return;
    }
    // Screens come first, so no figure gesture is sent while one is in the way.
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
    // Act can come back here on later frames until the engine stops, so the flag keeps the summary
    // to one line.
    if (!summaryPrinted_ && !settings_.dailyOnly) Print(SummaryLine());
    summaryPrinted_ = true;
    if (auto* engine = engine::Engine::CurrentOrNull()) engine->Quit();
}

// A button is pressed once its screen has been up for the screen delay, and one
// press at a time: the screen answers it before the next is chosen.
bool BotPlayer::AnswerScreens() {
    // Returns true whenever a screen blocks play, even if nothing is tapped this frame, so that
    // Act does not steer behind it.
    const auto* root = dynamic_cast<const UIRootScreens*>(UIRoot::main);
    if (!root || !ScreenAnswers::ScreenInTheWay(*root)) {
        // Resetting here makes the next screen wait its full delay.
        screenSeconds_ = 0.0f;
        return false;
    }
    screenSeconds_ += engine::Time::unscaledDeltaTime();
    // Asked before the general delay check, because the mini game's taps follow their own delay.
    if (TapMiniGame(*root)) return true;
    if (screenSeconds_ < settings_.screenDelay || !pointer_.idle() || cooldownFrames_ > 0) return true;
    if (std::optional<engine::Vector2> tap = screens_.NextTap(*root)) {
        pointer_.Tap(*tap);
        // Restarting the timer gives the next button the full delay as well.
        screenSeconds_ = 0.0f;
        cooldownFrames_ = kGestureCooldownFrames;
    }
    return true;
}

// The mini game is a tapping race: the first tap after the screen delay, then taps at
// a quick finger's pace until the screen stops counting them.
bool BotPlayer::TapMiniGame(const UIRootScreens& root) {
    std::optional<engine::Vector2> tap = ScreenAnswers::MiniGameTap(root);
    if (!tap) return false;
    const bool started = root.uiFinalCrash->fill > 0.0f;
    const float delay = started ? settings_.miniGameTapDelay : settings_.screenDelay;
    // No frame cooldown applies here; the delay and an idle pointer alone set the pace.
    if (screenSeconds_ >= delay && pointer_.idle()) {
        pointer_.Tap(*tap);
        screenSeconds_ = 0.0f;
    }
    return true;
}

// The hand and the preview are drawn in that order, and every later figure first
// shows as the preview, so first seen is first drawn.
void BotPlayer::RecordFigures(const GameplayManager& manager) {
    // Handles of destroyed figures are dropped to keep the search short; their names stay in
    // figureNames_ for the fingerprint.
    std::erase_if(figuresSeen_, [](const engine::Handle<Figure>& seen) { return !seen; });
    for (Figure* figure : {manager.figureActive.get(), manager.figureNext.get()}) {
        // Past FINGERPRINT_FIGURES names nothing more is recorded, so long and short games are
        // fingerprinted over the same opening draws.
        if (!figure || figureNames_.size() >= FINGERPRINT_FIGURES) continue;
        const bool seen = std::any_of(figuresSeen_.begin(), figuresSeen_.end(),
                                      [figure](const engine::Handle<Figure>& known) { return known.get() == figure; });
        if (seen) continue;
        figuresSeen_.emplace_back(figure);
        figureNames_.push_back(figure->gameObject()->name());
    }
}

void BotPlayer::ReportDaily() {
    const GameModeLevels* levels = challenge_.get();
    if (!levels) return;
    std::string date = GameModeLevels::dateTime ? GameModeLevels::FormatDate(*GameModeLevels::dateTime) : "none";
    std::replace(date.begin(), date.end(), '/', '-');
    char line[200];
    std::snprintf(line, sizeof line, "daily date=%s won=%d score=%d coins=%d", date.c_str(), levels->won ? 1 : 0,
                  levels->score, levels->coins);
    dailyLines_.emplace_back(line);
    Fingerprint figures;
    for (const std::string& name : figureNames_) figures.Add(name);
    Fingerprint tower;
    // The stored tower value goes in as a single number, so the printed text is the fingerprint of
    // that value.
    tower.Add(static_cast<int64_t>(levels->towerFingerprint));
    dailyLines_.push_back("fingerprint tower=" + tower.Hex() + " figures=" + figures.Hex());
    // Both lines were appended above, so they are the last two entries and print in that order.
    Print(dailyLines_[dailyLines_.size() - 2]);
    Print(dailyLines_.back());
}

bool BotPlayer::HandReady(const GameplayManager& manager) const {
    const Figure* hand = manager.figureActive.get();
    if (!hand || !hand->waitForDrop() || hand->moving()) return false;
    // A turn still under way or a settling tower would give the planner positions that are about
    // to change.
    return pointer_.idle() && cooldownFrames_ == 0 && !TowerReader::TowerSettling();
}

void BotPlayer::PassTutorial(GameplayManager& manager, Figure&) {
    switch (manager.ftueStep) {
        case GameplayManager::FtueStep::Drop: Perform(BotAction::Drop); break;
        case GameplayManager::FtueStep::RotateClockwise: Perform(BotAction::RotateClockwise); break;
        // This step is answered with the opposite turn, a swipe to the left.
        case GameplayManager::FtueStep::RotateClockwiseR: Perform(BotAction::RotateCounterClockwise); break;
        case GameplayManager::FtueStep::Flip: Perform(BotAction::Flip); break;
        case GameplayManager::FtueStep::Completed: break;
    }
}

void BotPlayer::SteerFigure(GameplayManager& manager, Figure& hand) {
    // A different figure in hand restarts the gesture count.
    if (steered_.get() != &hand) {
        steered_ = &hand;
        gesturesThisFigure_ = 0;
    }
    // Dropping is the fallback without a container or once the gestures are used up, so a figure
    // cannot be turned forever. With a limit of 3, three actions are planned and a fourth is a
    // plain drop.
    BotAction action = BotAction::Drop;
    if (gesturesThisFigure_ < settings_.maxGesturesPerFigure && manager.container) {
        HandPose pose;
        pose.localEuler = hand.transform()->localEulerAngles();
        pose.containerRotation = manager.container->rotation();
        // Without a camera the pose keeps its default forward direction.
        if (manager.mainCameraTransform) pose.cameraForward = manager.mainCameraTransform->forward();
        // Planned afresh from the current pose before each gesture, so a swipe that did not turn
        // the figure as expected is taken into account.
        action = NextAction(TowerReader::BrickPositions(hand), pose, TowerReader::ReadTower(manager), planMemo_);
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
    // OnEndOfFrame lowers this before acting, so a value of 2 allows the next gesture on the
    // second frame from now at the earliest, and later if the pointer is still busy.
    cooldownFrames_ = kGestureCooldownFrames;
}

void BotPlayer::FinishGame() {
    // A full layer is four bricks, one per quadrant. The division drops a remainder: 11 bricks
    // count as 2 layers.
    current_.layers = bricksCleared_ / 4;
    reports_.push_back(current_);
    if (!settings_.dailyOnly) Print(current_.Line());
    inGame_ = false;
    // AnswerScreens needs an idle pointer, so gestures left from the game should not hold up the
    // next screen.
    pointer_.Clear();
    // Must run before challenge_ is reset on the next line, as it reads the mode from there.
    ReportDaily();
    challenge_ = {};
    // Daily-only mode quits after its first finished game, whatever number of games was set.
    if (!settings_.dailyOnly) return;
    if (auto* engine = engine::Engine::CurrentOrNull()) engine->Quit();
}

}  // namespace app::bot
