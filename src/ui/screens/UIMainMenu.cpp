/*
 * Drives the main menu's showing, its button actions and its way out. Show keeps the buttons off
 * until the presenter has finished and OnShown turns them on. Play, daily and store check that
 * state, then go through Leave, which turns the buttons off, hides the menu and only then runs the
 * next step; the leaderboard opens without leaving. The handlers check the buttons themselves
 * because they can also be called directly.
 */
#include "ui/screens/UIMainMenu.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "gameplay/GameplayManager.h"
#include "ui/UIRoot.h"
#include "ui/presenters/PresenterDefault.h"
#include "ui/sound/BackgroundSound.h"

bool UIMainMenu::isVisible() const { return gameObject()->activeSelf(); }

void UIMainMenu::Awake() {
    SetButtonsEnabled(false);
    engine::Handle<UIMainMenu> self(this);
    // Each button is optional and is wired only if it is set by the time the menu wakes; one
    // assigned later gets no handler here.
    if (buttonPlayClassic) buttonPlayClassic->onClick.Add(this, [self] {
        if (self) self->OnPlayClassicClicked();
    });
    if (buttonLeaderboard) buttonLeaderboard->onClick.Add(this, [self] {
        if (self) self->OnLeaderboardClicked();
    });
    if (buttonStore) buttonStore->onClick.Add(this, [self] {
        if (self) self->OnStoreClicked();
    });
}

Zentro::UIKit::IPresenter& UIMainMenu::Presenter() {
    // Shown before it woke (inside a scene build) or built without one: appear at once.
    if (!presenter) presenter = Zentro::UIKit::PresenterRef(std::make_shared<Zentro::UIKit::PresenterDefault>());
    // The fallback is stored in the field, so the following Hide works on the same presenter as
    // Show.
    return *presenter.get();
}

void UIMainMenu::Show() {
    // Scripts and the bot wait for this line.
    engine::Log::Record("screen: main menu shown");
    gameObject()->SetActive(true);
    SetButtonsEnabled(false);
    engine::Handle<UIMainMenu> self(this);
    Presenter().Show([self] {
        if (self) self->OnShown();
    });
}

void UIMainMenu::OnShown() {
    if (GameplayManager::main) GameplayManager::main->SetMenuView();
    if (uiStickerNewTheme) uiStickerNewTheme->SetActive(false);
    // Enabled before the ready line is logged, so whoever waits for that line can press at once.
    SetButtonsEnabled(true);
    engine::Log::Record("screen: main menu ready");
}

void UIMainMenu::SetScore(int score, int scoreBest) {
    if (textFieldScore) textFieldScore->text = TEXT_SCORE_LAST + std::to_string(score);
    if (textFieldScoreBest) textFieldScoreBest->text = TEXT_SCORE_BEST + std::to_string(scoreBest);
}

void UIMainMenu::SetLevel(int level) {
    if (progressLevelCurrent) progressLevelCurrent->text = TEXT_LEVEL + std::to_string(level);
}

void UIMainMenu::SetButtonsEnabled(bool enabled) {
    // The three buttons are switched together, which lets buttonsEnabled() ask the play button
    // alone. A menu without a play button therefore ignores all of its actions.
    for (uikit::Button* button : {buttonPlayClassic.get(), buttonLeaderboard.get(), buttonStore.get()}) {
        if (button) button->interactable = enabled;
    }
}

// The buttons are enabled only once the menu is fully shown, so a press during a
// transition (or a second press) is ignored.
bool UIMainMenu::buttonsEnabled() const { return buttonPlayClassic && buttonPlayClassic->interactable; }

void UIMainMenu::OnPlayClassicClicked() {
    if (!buttonsEnabled()) return;
    if (GameplayManager* manager = GameplayManager::main) {
        // The mode is chosen first and the level is created after it, while the menu is still on
        // screen; the game itself starts once the menu is hidden.
        manager->SetModeClassic();
        manager->CreateNewLevel();
        manager->SetDefaultView(true);
    }
    StartGameAfterHide();
}

void UIMainMenu::OnPlayDay(Zentro::DateTime date) {
    if (!buttonsEnabled()) return;
    if (GameplayManager* manager = GameplayManager::main) {
        manager->SetModeLevel(date);
        manager->CreateNewLevel();
    }
    StartGameAfterHide();
}

void UIMainMenu::StartGameAfterHide() {
    Leave([] {
        engine::Log::Record("screen: main menu left for a new game");
        if (GameplayManager::main) GameplayManager::main->StartNewGameWhenFramed();
        BackgroundSound::SetGameplayMode(true);
    });
}

void UIMainMenu::OnStoreClicked() {
    if (!buttonsEnabled()) return;
    Leave([] {
        if (UIRoot::main) UIRoot::main->ShowStore(true);
    });
}

void UIMainMenu::OnLeaderboardClicked() {
    if (!buttonsEnabled()) return;
    if (UIRoot::main) UIRoot::main->ShowLeaderboardMenu();
}

void UIMainMenu::Leave(std::function<void()> then) {
    SetButtonsEnabled(false);
    engine::Handle<UIMainMenu> self(this);
    // The menu is deactivated before the next step runs, so that step may show another screen. The
    // step also runs if the menu was destroyed during the hide.
    Presenter().Hide([self, then = std::move(then)] {
        if (self) self->gameObject()->SetActive(false);
        if (then) then();
    });
}
