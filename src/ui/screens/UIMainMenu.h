#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "render/ui/Button.h"
#include "render/ui/Label.h"
#include "render/ui/RectTransform.h"
#include "storage/DateTime.h"
#include "ui/presenters/PresenterRef.h"

// The screen between games: the last and best score, the level the next classic game
// plays and the play button. The store, leaderboard and daily entries stay hidden
// until their screens exist; the menu still wires them, so showing one is enough.
class UIMainMenu : public engine::Component {
public:
    static constexpr const char* TEXT_SCORE_LAST = "LAST SCORE: ";
    static constexpr const char* TEXT_SCORE_BEST = "BEST SCORE: ";
    static constexpr const char* TEXT_LEVEL = "PLAY LEVEL ";

    engine::Handle<uikit::Label> textFieldScore;
    engine::Handle<uikit::Label> textFieldScoreBest;
    engine::Handle<uikit::Label> progressLevelCurrent;
    engine::Handle<uikit::Button> buttonPlayClassic;
    engine::Handle<engine::GameObject> uiWidgetDaily;
    engine::Handle<uikit::Button> buttonLeaderboard;
    engine::Handle<uikit::Button> buttonStore;
    Zentro::UIKit::PresenterRef presenter;
    engine::Handle<engine::GameObject> uiStickerNewTheme;

    bool isVisible() const;

    void Show();
    void SetScore(int score, int scoreBest);
    void SetLevel(int level);

    // The button actions, public so the bot and tests press them as a player would.
    void OnPlayClassicClicked();
    void OnPlayDay(Zentro::DateTime date);
    void OnStoreClicked();
    void OnLeaderboardClicked();

protected:
    void Awake() override;

private:
    Zentro::UIKit::IPresenter& Presenter();
    void OnShown();
    void SetButtonsEnabled(bool enabled);
    bool buttonsEnabled() const;
    // Hides the menu and, once it is gone, deactivates it and runs `then`.
    void Leave(std::function<void()> then);
    // Play and daily start the same way once the mode is chosen.
    void StartGameAfterHide();
};

// The main menu's tree under parent, filling it: the game's title, a score card, a
// large play button with the level to play and the settings gear in the top corner.
// The screen object is left inactive until shown.
UIMainMenu* BuildMainMenuScreen(uikit::RectTransform* parent);
