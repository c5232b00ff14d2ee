/*
 * Fades the pause menu in and out and carries out its two choices. A press starts Hide, and the
 * chosen action, resuming or going back to the main menu, runs as its callback once the fade has
 * ended. Both fades share one tweener, so starting one kills the other.
 */
#include "ui/screens/UIPauseMenu.h"

#include <utility>

#include "engine/Log.h"
#include "gameplay/GameplayManager.h"
#include "render/ui/UITweens.h"
#include "ui/GameSceneManager.h"
#include "ui/UIRoot.h"
#include "ui/sound/BackgroundSound.h"

bool UIPauseMenu::isVisible() const { return gameObject()->activeSelf(); }

void UIPauseMenu::Awake() {
    if (!canvasGroup) canvasGroup = GetComponent<uikit::UIGroup>();
    // The fades are the menu's only way in and out, so it always has a group to fade.
    if (!canvasGroup) canvasGroup = gameObject()->AddComponent<uikit::UIGroup>();
    engine::Handle<UIPauseMenu> self(this);
    if (buttonResume) buttonResume->onClick.Add(this, [self] {
        if (self) self->OnResumeClicked();
    });
    if (buttonMainMenu) buttonMainMenu->onClick.Add(this, [self] {
        if (self) self->OnMainMenuClicked();
    });
}

void UIPauseMenu::Show(Callback onComplete) {
    engine::Log::Record("screen: pause menu shown");
    gameObject()->SetActive(true);
    tweener.Kill();
    if (canvasGroup) canvasGroup->alpha = 0.0f;
    engine::Handle<UIPauseMenu> self(this);
    tweener = uikit::DOFade(canvasGroup.get(), 1.0f, SHOW_TIME)
                  .SetEase(tween::Ease::OutCirc)
                  .OnComplete([self, onComplete = std::move(onComplete)] {
                      if (self) self->tweener = {};
                      engine::Log::Record("screen: pause menu ready");
                      if (onComplete) onComplete();
                  });
    // A press turns its own button off, so both are turned on again for each showing. Presses
    // during the fade are held off by the fading() check in the handlers.
    for (uikit::Button* button : {buttonResume.get(), buttonMainMenu.get()}) {
        if (button) button->interactable = true;
    }
}

void UIPauseMenu::Hide(Callback onComplete) {
    // If the menu isn't visible nothing happens at all, and onComplete is not called either.
    if (!isVisible()) return;
    tweener.Kill();
    engine::Handle<UIPauseMenu> self(this);
    tweener = uikit::DOFade(canvasGroup.get(), 0.0f, HIDE_TIME)
                  .SetEase(tween::Ease::InCirc)
                  .OnComplete([self, onComplete = std::move(onComplete)] {
                      if (self) {
                          self->tweener = {};
                          self->gameObject()->SetActive(false);
                      }
                      engine::Log::Record("screen: pause menu hidden");
                      // The callback runs before the gameplay UI is brought back, so on resume the
                      // game is already going again by then. It runs even if the menu was
                      // destroyed during the fade.
                      if (onComplete) onComplete();
                      if (UIRoot::main) UIRoot::main->ShowGameplayUI();
                  });
}

void UIPauseMenu::OnResumeClicked() {
    if (fading()) return;
    if (buttonResume) buttonResume->interactable = false;
    // The sound changes at the press, while the game itself waits for the end of the fade.
    BackgroundSound::SetGameplayMode(true);
    Hide([] {
        if (GameplayManager::main) GameplayManager::main->Resume();
    });
}

void UIPauseMenu::OnMainMenuClicked() {
    if (fading()) return;
    if (buttonMainMenu) buttonMainMenu->interactable = false;
    Hide([] {
        if (GameplayManager* manager = GameplayManager::main) {
            manager->DeleteSave();
            // This flag is static, so it outlives the manager and has to be cleared before the
            // load below. The load itself runs even when there is no manager.
            GameplayManager::startNewGame = false;
            manager->BreakLevel();
        }
        GameSceneManager::LoadGame();
    });
}
