/*
 * Runs the end-of-game screen: it appears and leaves through a presenter, and its buttons lead to
 * a new game, the store or the leaderboard. Show() locks the buttons until the presenter reports
 * back to OnShown(), which unlocks them and fires the caller's callback. Restart, store and daily
 * play go through Hide(), and their real action runs only once the screen is gone.
 */
#include "ui/screens/UIGameOver.h"

#include <utility>

#include "engine/Log.h"
#include "gameplay/GameplayManager.h"
#include "ui/GameSceneManager.h"
#include "ui/UIRoot.h"
#include "ui/presenters/PresenterDefault.h"

namespace {

void RestartGameScene() {
    // The flag is static, so it outlives the scene being replaced; it is set before the load is
    // requested.
    GameplayManager::startNewGame = true;
    GameSceneManager::LoadGame();
}

}  // namespace

bool UIGameOver::isVisible() const { return gameObject()->activeSelf() || presenterBusy(); }

bool UIGameOver::presenterBusy() const { return presenter && presenter->inProgress(); }

void UIGameOver::SetButtonsEnabled(bool enabled) {
    for (uikit::Button* b : {button.get(), buttonLeaderboard.get(), buttonStore.get()}) {
        if (b) b->interactable = enabled;
    }
}

void UIGameOver::Show(Callback onComplete, const std::string& text) {
    GameplayManager* manager = GameplayManager::main;
    // Read before the switch to classic below, which would hide the mode of the game just ended.
    // Without a manager the game counts as classic.
    isClassic = manager ? manager->isClassic() : true;
    // The next game from this screen is a classic one unless a daily game is chosen.
    if (manager) manager->SetModeClassic();
    // An empty text keeps the title already there.
    if (!text.empty() && label) label->text = text;
    gameObject()->SetActive(true);
    SetButtonsEnabled(false);
    // Kept in a member until OnShown(), so a second Show() before then replaces the first caller's
    // callback.
    onCompleteAction = std::move(onComplete);
    if (!presenter) presenter = Zentro::UIKit::PresenterRef(std::make_shared<Zentro::UIKit::PresenterDefault>());
    engine::Handle<UIGameOver> self(this);
    presenter->Show([self] {
        if (UIGameOver* screen = self.get()) screen->OnShown();
    });
}

void UIGameOver::OnShown() {
    // Scripts and the bot wait for this line: the buttons take presses from here on.
    engine::Log::Record("screen: game over shown" + (label ? " (" + label->text + ")" : std::string()));
    if (GameplayManager::main) GameplayManager::main->SetMenuView();
    if (uiStickerNewTheme) uiStickerNewTheme->SetActive(false);
    SetButtonsEnabled(true);
    // The member is emptied first, so the action runs once per Show() and may store a new one.
    if (Callback action = std::exchange(onCompleteAction, nullptr)) action();
}

void UIGameOver::Hide(Callback onComplete) {
    SetButtonsEnabled(false);
    if (!presenter) presenter = Zentro::UIKit::PresenterRef(std::make_shared<Zentro::UIKit::PresenterDefault>());
    engine::Handle<UIGameOver> self(this);
    presenter->Hide([self, onComplete = std::move(onComplete)] {
        // The screen is switched off before onComplete runs, and onComplete still runs if the
        // screen has been destroyed meanwhile.
        if (UIGameOver* screen = self.get()) screen->gameObject()->SetActive(false);
        if (onComplete) onComplete();
    });
}

void UIGameOver::SetScore(int score, int scoreBest) {
    if (textLabelScoreBest) textLabelScoreBest->text = TEXT_SCORE_BEST + std::to_string(scoreBest);
    if (textLabelScoreLast) textLabelScoreLast->text = TEXT_SCORE_LAST + std::to_string(score);
}

void UIGameOver::SetLevel(int level) {
    if (progressLevelCurrent) progressLevelCurrent->text = TEXT_LEVEL + std::to_string(level);
}

void UIGameOver::OnRestartClicked() {
    SetButtonsEnabled(false);
    if (presenterBusy()) return;
    engine::Log::Record("screen: game over play again");
    Hide(RestartGameScene);
}

void UIGameOver::OnStoreClicked() {
    if (presenterBusy()) return;
    SetButtonsEnabled(false);
    Hide([] {
        if (UIRoot::main) UIRoot::main->ShowStore(false);
    });
}

void UIGameOver::OnLeaderboardClicked() {
    // The leaderboard opens without hiding this screen, so the buttons stay enabled.
    if (UIRoot::main) UIRoot::main->ShowLeaderboardMenu();
}

void UIGameOver::OnPlayDay(Zentro::DateTime date) {
    // Replaces the classic mode that Show() selected. The date is also captured by value below, as
    // it is needed again after the fade.
    if (GameplayManager::main) GameplayManager::main->SetModeLevel(date);
    SetButtonsEnabled(false);
    if (presenterBusy()) return;
    Hide([date] {
        RestartGameScene();
        // The scene reloads at the end of the frame; until then the old manager stores the mode.
        if (GameplayManager::main) GameplayManager::main->SetModeLevel(date);
    });
}
