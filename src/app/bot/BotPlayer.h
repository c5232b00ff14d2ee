#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/bot/BotPointer.h"
#include "app/bot/PlacementPlanner.h"
#include "app/bot/PlanMemo.h"
#include "app/bot/ScreenAnswers.h"
#include "engine/EngineSystem.h"
#include "engine/Handle.h"

class Brick;
class Figure;
class GameModeLevels;
class GameplayManager;
class UIRootScreens;

namespace app::bot {

// One finished game as the built-in player saw it.
struct BotGameReport {
    int gameId = 0;
    int score = 0;
    int layers = 0;
    int figures = 0;
    double seconds = 0.0;

    std::string Line() const;
};

// The built-in player. After every frame it looks at the scene and plans; what it
// does reaches the game only as pointer gestures through its BotPointer (which the
// platform delivers), the way a person plays: it passes the tutorial, turns and flips
// each new figure to the orientation that best fills the layers below, and drops it.
// It answers the screens by tapping their buttons (see ScreenAnswers). A game counts
// from its start to its game-over screen.
class BotPlayer final : public engine::EngineSystem {
public:
    struct Settings {
        // Games to play before the engine is asked to quit; 0 plays on.
        int games = 0;
        // Each finished game's line and the summary; nothing printed when empty.
        std::function<void(const std::string&)> print;
        // Seconds a screen stays before the bot presses one of its buttons, so each shows.
        float screenDelay = 1.0f;
        int maxGesturesPerFigure = 6;
        // Seconds between two taps on the mini game, about a quick finger's pace.
        float miniGameTapDelay = 0.2f;
        // Play the daily challenge the run opened, report it and quit; by default
        // whenever the run was started with a daily date.
        bool dailyOnly = false;
    };

    BotPlayer(BotPointer& pointer, Settings settings);

    void OnEndOfFrame() override;

    const std::vector<BotGameReport>& reports() const { return reports_; }
    // The report lines of the daily challenges played, in order.
    const std::vector<std::string>& dailyLines() const { return dailyLines_; }
    // How many figures are kept for the figure fingerprint.
    static constexpr size_t FINGERPRINT_FIGURES = 20;
    std::string SummaryLine() const;

private:
    void Observe(GameplayManager& manager);
    void Act(GameplayManager& manager);
    void PassTutorial(GameplayManager& manager, Figure& hand);
    void SteerFigure(GameplayManager& manager, Figure& hand);
    void Perform(BotAction action);
    void FinishGame();
    bool GameOverShown() const;
    // True while a screen has the bot's attention instead of the tower.
    bool AnswerScreens();
    void QuitWhenDone();
    void CountClearedBricks();
    bool HandReady(const GameplayManager& manager) const;
    bool TapMiniGame(const UIRootScreens& root);
    void RecordFigures(const GameplayManager& manager);
    void ReportDaily();
    void Print(const std::string& line) const;

    BotPointer& pointer_;
    Settings settings_;
    std::vector<BotGameReport> reports_;
    BotGameReport current_;
    ScreenAnswers screens_;
    PlanMemo planMemo_;
    bool inGame_ = false;
    float screenSeconds_ = 0.0f;
    int cooldownFrames_ = 0;
    int gesturesThisFigure_ = 0;
    int bricksCleared_ = 0;
    engine::Handle<Figure> hovering_;
    engine::Handle<Figure> steered_;
    // Sorted, for lookups.
    std::vector<const Brick*> destroyingSeen_;
    double gameSecondsTotal_ = 0.0;
    std::chrono::steady_clock::time_point startedAt_;
    bool summaryPrinted_ = false;
    // The figures met this game, first seen first (the draw order), for the fingerprint.
    std::vector<std::string> figureNames_;
    // Handles, so a new figure made where a destroyed one lived is still new.
    std::vector<engine::Handle<Figure>> figuresSeen_;
    std::vector<std::string> dailyLines_;
    // The challenge being played: the game-over screen hands the next game to the
    // classic mode before the bot reads the result.
    engine::Handle<GameModeLevels> challenge_;
};

}  // namespace app::bot
