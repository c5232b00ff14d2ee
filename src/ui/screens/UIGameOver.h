#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "render/ui/Button.h"
#include "render/ui/Label.h"
#include "render/ui/RectTransform.h"
#include "storage/DateTime.h"
#include "ui/presenters/PresenterRef.h"

// The screen at the end of a game: title, last and best score, the level to play
// next and the restart button (leaderboard and store beside it once those screens
// exist). Restarting reloads the game scene.
class UIGameOver : public engine::Component {
public:
    using Callback = std::function<void()>;

    static constexpr const char* TEXT_SCORE_LAST = "LAST SCORE: ";
    static constexpr const char* TEXT_SCORE_BEST = "BEST SCORE: ";
    static constexpr const char* TEXT_LEVEL = "PLAY LEVEL ";

    engine::Handle<uikit::Button> button;
    engine::Handle<uikit::Button> buttonLeaderboard;
    engine::Handle<uikit::Button> buttonStore;
    engine::Handle<uikit::Label> textLabelScoreLast;
    engine::Handle<uikit::Label> textLabelScoreBest;
    engine::Handle<uikit::Label> progressLevelCurrent;
    Zentro::UIKit::PresenterRef presenter;
    engine::Handle<engine::GameObject> uiStickerNewTheme;
    engine::Handle<uikit::Label> label;
    engine::Handle<engine::GameObject> uiWidgetDaily;
    Callback onCompleteAction;
    bool isClassic = false;

    // Active, or its presenter still animating.
    bool isVisible() const;

    void Show(Callback onComplete, const std::string& text);
    void Hide(Callback onComplete);
    void SetScore(int score, int scoreBest);
    void SetLevel(int level);

    // The button actions; the builder wires them to the buttons' clicks.
    void OnRestartClicked();
    void OnStoreClicked();
    void OnLeaderboardClicked();
    // Plays the daily challenge of that date (from the daily widget or the calendar).
    void OnPlayDay(Zentro::DateTime date);

private:
    void OnShown();
    void SetButtonsEnabled(bool enabled);
    bool presenterBusy() const;
};

// The game-over tree under parent, filling it: a soft backdrop, the title, a score
// card (last score large, best score below), the level line and a large restart
// button. The screen object is left inactive until shown.
UIGameOver* BuildGameOverScreen(uikit::RectTransform* parent);
