/*
 * Decides what the player sees: each operation hides what must go, shows its screen and updates
 * the head-up display. ShowLevelUp and ShowFinalCrush wrap the caller's callback in a lambda that
 * first restores the display and hand it to the screen; if the screen is not wired, the lambda
 * runs at once, so play goes on. Lambdas that need the root hold a handle to it, because it can be
 * destroyed while a screen is still open. SetupProgressBars is the one place here that switches
 * the progress bars on.
 */
#include "ui/UIRootScreens.h"

#include <set>

#include "config/FlexValues.h"
#include "engine/Log.h"
#include "gameplay/GameplayManager.h"
#include "modes/GameModeClassic.h"
#include "render/ui/Button.h"
#include "render/ui/Image.h"
#include "render/ui/Label.h"
#include "render/ui/UIGroup.h"
#include "render/ui/UITweens.h"
#include "ui/screens/UIAdsToContinue.h"
#include "ui/screens/UIChest.h"
#include "ui/screens/UIFinalCrash.h"
#include "ui/screens/UIFtue.h"
#include "ui/screens/UIGameOver.h"
#include "ui/screens/UILevelUp.h"
#include "ui/screens/UIMainMenu.h"
#include "ui/screens/UIPauseMenu.h"
#include "ui/sound/BackgroundSound.h"
#include "ui/hud/CheerfulCallouts.h"
#include "ui/hud/UIGameProgress.h"

using Zentro::FlexValues;

namespace {

void SetObjectActive(engine::Component* component, bool active) {
    if (component) component->gameObject()->SetActive(active);
}

}  // namespace

void UIRootScreens::Awake() {
    UIRoot::Awake();
    if (textFieldX) textFieldX->text.clear();
    if (textFieldNotes) textFieldNotes->text.clear();
    if (textFieldScore) textFieldScore->text = "SCORE: 0";
    if (progressImage) progressImage->fillAmount = 0.0f;
    if (buttonPause) pauseClicked_ = buttonPause->onClick.Connect([this] { OnPauseClicked(); });
}

void UIRootScreens::Start() {
    SetupProgressBars();
    flexUpdated_ = FlexValues::onUpdated().Connect([this] { SetupProgressBars(); });
}

void UIRootScreens::OnDestroy() {
    // Both slots capture a bare this, so they are cut before the rest of the teardown; a late
    // signal would otherwise reach a root that is going away.
    flexUpdated_.Disconnect();
    pauseClicked_.Disconnect();
    if (tweener) tweener.Kill();
    UIRoot::OnDestroy();
}

void UIRootScreens::OnPauseClicked() {
    if (GameplayManager::main) GameplayManager::main->Pause(true);
    ShowPauseMenu();
    BackgroundSound::SetGameplayMode(false);
}

// The pause menu, level-up and mini game screens do not count, so the head-up display may still be
// shown while one of them is open.
bool UIRootScreens::IsScreenCovering() const {
    return (gameOver && gameOver->isVisible()) || (mainMenu && mainMenu->isVisible()) ||
           (adsToContinue && adsToContinue->isVisible()) || (uiChest && uiChest->isVisible());
}

void UIRootScreens::ShowMainMenu() {
    SetObjectActive(gameOver.get(), false);
    if (GameplayManager::main) GameplayManager::main->Pause(true);
    BackgroundSound::SetGameplayMode(false);
    UpdateBackground();
    if (GameplayManager::main) GameplayManager::main->SetupProps();
    HidePauseMenu();
    if (mainMenu) mainMenu->Show();
    else ReportMissing("main menu");
    HideGameplayUI();
}

// Until ftuePassed is true the pause button and the head-up display stay off; OnStepChanged brings
// them in at the Completed step. The pause menu is switched off at its object here, without the
// Hide that HidePauseMenu uses.
void UIRootScreens::ShowGameplay() {
    SetObjectActive(mainMenu.get(), false);
    SetObjectActive(pauseMenu.get(), false);
    SetObjectActive(gameOver.get(), false);
    bool ftuePassed = GameplayManager::ftuePassed();
    SetObjectActive(buttonPause.get(), ftuePassed);
    SetObjectActive(gameplayStatsCanvasGroup.get(), ftuePassed);
    SetupProgressBars();
    UpdateBackground();
    BackgroundSound::SetGameplayMode(true);
    if (GameplayManager::main) GameplayManager::main->SetupProps();
    engine::Log::Record("screen: gameplay shown");
}

void UIRootScreens::ShowGameplayUI() {
    if (IsScreenCovering()) return;
    SetLevelLabelsEnabled(GameplayManager::main && GameplayManager::main->isClassic());
    SetObjectActive(gameplayStatsCanvasGroup.get(), true);
    FadeInHud();
    SetupProgressBars();
}

void UIRootScreens::HideGameplayUI() { SetObjectActive(gameplayStatsCanvasGroup.get(), false); }

// The fade starts from the group's current alpha. HideGameplayUI only deactivates the object and
// leaves alpha alone, so after one full fade the display comes back at once; OnStepChanged sets
// alpha to zero first to get a visible fade.
void UIRootScreens::FadeInHud() {
    if (!gameplayStatsCanvasGroup) return;
    uikit::DOFade(gameplayStatsCanvasGroup.get(), 1.0f, HUD_FADE_TIME).OnComplete([] {
        engine::Log::Record("screen: head-up display shown");
    });
}

void UIRootScreens::SetLevelLabelsEnabled(bool enabled) {
    if (progressLevelCurrent) progressLevelCurrent->SetEnabled(enabled);
    if (progressLevelNext) progressLevelNext->SetEnabled(enabled);
}

void UIRootScreens::ShowPauseMenu() {
    if (IsScreenCovering()) return;
    if (pauseMenu) pauseMenu->Show(nullptr);
    else ReportMissing("pause menu");
}

void UIRootScreens::HidePauseMenu() {
    if (pauseMenu && pauseMenu->isVisible()) pauseMenu->Hide(nullptr);
}

void UIRootScreens::ShowGameOver(const std::string& text) {
    if (gameOver) gameOver->Show(nullptr, text);
    else ReportMissing("game over");
    HideGameplayUI();
}

void UIRootScreens::ShowChestUI(int score, const std::string& text, float delay) {
    HidePauseMenu();
    HideGameplayUI();
    // The game over screen follows the chest as its completion. The lambda holds that screen's
    // handle, not the root's, so it needs no living root and shows nothing if the screen is gone.
    engine::Handle<UIGameOver> over = gameOver;
    Callback showGameOver = [over, text] {
        if (over) over->Show(nullptr, text);
    };
    if (uiChest) {
        uiChest->Show(score, std::move(showGameOver), delay);
    } else {
        ReportMissing("chest");
        showGameOver();
    }
}

// The screen below the chest is put away and brought back afterwards. A visible main menu returns
// through ShowMainMenu with all its setup; otherwise the game over object is merely switched on
// again, without Show, so no new text is passed.
void UIRootScreens::ShowChestUI() {
    HidePauseMenu();
    HideGameplayUI();
    Callback completion;
    if ((mainMenu && mainMenu->isVisible())) {
        SetObjectActive(mainMenu.get(), false);
        completion = [self = engine::Handle<UIRootScreens>(this)] {
            if (self) self->ShowMainMenu();
        };
    } else {
        engine::Component* over = gameOver.get();
        SetObjectActive(over, false);
        engine::Handle<engine::GameObject> object(over ? over->gameObject() : nullptr);
        completion = [object] {
            if (object) object->SetActive(true);
        };
    }
    if (uiChest) {
        uiChest->ShowForced(std::move(completion));
    } else {
        ReportMissing("chest");
        completion();
    }
}

// The leaderboard and store screens come with later features; their entry points stay
// hidden until then, so a call here only clears the head-up display.
void UIRootScreens::ShowLeaderboardMenu() {
    ReportMissing("leaderboard");
    HideGameplayUI();
}

void UIRootScreens::ShowStore(bool fromMainMenu) {
    if (!fromMainMenu && GameplayManager::main) GameplayManager::main->CreateNewLevel();
    ReportMissing("store");
}

// The two directions differ: hiding switches both bars off, but showing brings back only
// textFieldNextFigure. Callers follow it with SetupProgressBars, which picks the bars that suit
// the current mode.
void UIRootScreens::SetProgressBarsHidden(bool hidden) {
    if (textFieldNextFigure) textFieldNextFigure->SetEnabled(!hidden);
    if (hidden) {
        SetObjectActive(uiGameProgress.get(), false);
        SetObjectActive(uiLevelProgress.get(), false);
    }
}

void UIRootScreens::ShowLevelUp(Callback onComplete) {
    SetProgressBarsHidden(true);
    Callback after = [self = engine::Handle<UIRootScreens>(this), onComplete] {
        if (self) {
            self->SetProgressBarsHidden(false);
            self->SetupProgressBars();
        }
        // Runs even when the root is gone, so the caller's flow is not left waiting.
        if (onComplete) onComplete();
    };
    if (uiLevelUp) {
        uiLevelUp->Show(std::move(after));
    } else {
        ReportMissing("level up");
        after();
    }
}

void UIRootScreens::ShowFinalCrush(std::function<void(float)> complete, Callback hit) {
    SetProgressBarsHidden(true);
    std::function<void(float)> after = [self = engine::Handle<UIRootScreens>(this), complete](float result) {
        if (self) {
            self->SetProgressBarsHidden(false);
            self->SetupProgressBars();
        }
        if (complete) complete(result);
    };
    if (uiFinalCrash) {
        uiFinalCrash->Show(std::move(after), std::move(hit));
    } else {
        ReportMissing("mini game");
        // Reports zero fill when there is no mini game to play, the same answer the base class
        // gives.
        after(0.0f);
    }
}

void UIRootScreens::Finish() {
    if (uiGameProgress) uiGameProgress->Finish();
}

void UIRootScreens::ShowCallout() {
    if (cheerfulCallouts) cheerfulCallouts->Show();
}

void UIRootScreens::OnStepChanged(int step) {
    if (uiFtue) uiFtue->OnStepChanged(step);
    if (step != static_cast<int>(GameplayManager::FtueStep::Completed)) return;
    SetObjectActive(buttonPause.get(), true);
    SetLevelLabelsEnabled(GameplayManager::main && GameplayManager::main->isClassic());
    SetObjectActive(gameplayStatsCanvasGroup.get(), true);
    SetupProgressBars();
    if (gameplayStatsCanvasGroup) gameplayStatsCanvasGroup->alpha = 0.0f;
    FadeInHud();
}

// Without a manager or outside classic play both bars go off. The level bar also needs the main
// mode to be a GameModeClassic; dynamic_cast on a null mode gives null, so a missing mode hides it
// too.
void UIRootScreens::SetupProgressBars() {
    GameplayManager* manager = GameplayManager::main;
    GameMode* mode = manager ? manager->mainMode.get() : nullptr;
    bool classic = manager && manager->isClassic();
    SetObjectActive(uiGameProgress.get(), classic && UIGameProgress::MainModeIsFinite());
    SetObjectActive(uiLevelProgress.get(), classic && dynamic_cast<GameModeClassic*>(mode) != nullptr);
}

// A continue is offered only while isContinueUsed is false and the offer screen is wired;
// otherwise the game is over at once. Either way callbackGameover runs before the head-up display
// goes and the next screen shows, so whatever it changes is in place by then.
void UIRootScreens::Loose(int score, Callback callbackContinue, Callback callbackGameover, bool showChest) {
    if (GameplayManager::isContinueUsed || !adsToContinue) {
        if (!adsToContinue) ReportMissing("continue offer");
        if (callbackGameover) callbackGameover();
        HideGameplayUI();
        ShowGameOverStep(score, showChest);
        return;
    }
    // Wrapped because the caller may pass an empty function, and calling an empty std::function
    // throws.
    Callback onSuccess = [callbackContinue] {
        if (callbackContinue) callbackContinue();
    };
    Callback onFail = [self = engine::Handle<UIRootScreens>(this), score, showChest, callbackGameover] {
        if (callbackGameover) callbackGameover();
        if (!self) return;
        self->HideGameplayUI();
        self->ShowGameOverStep(score, showChest);
    };
    adsToContinue->Show(std::move(onSuccess), std::move(onFail));
}

void UIRootScreens::ShowGameOverStep(int score, bool showChest) {
    if (showChest) {
        ShowChestUI(score, "GAME OVER", GAME_OVER_CHEST_DELAY);
    } else if (gameOver) {
        gameOver->Show(nullptr, "GAME OVER");
    } else {
        ReportMissing("game over");
    }
}

void UIRootScreens::Win(int, Callback callbackGameover) {
    if (callbackGameover) callbackGameover();
    if (gameOver) gameOver->Show(nullptr, "COMPLETED");
    else ReportMissing("game over");
    HideGameplayUI();
}

void UIRootScreens::ReportMissing(const char* screen) const {
    // The set is static, so all roots share it and it outlives scene reloads. The second member is
    // true only for a new name: the game over screen can be reported from three methods, yet warns
    // once per run.
    static std::set<std::string> reported;
    if (reported.insert(screen).second) engine::Log::Warning(std::string("UIRoot: no ") + screen + " screen in this scene");
}
