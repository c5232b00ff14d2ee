#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/Connection.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/math/Color.h"
#include "tween/Tween.h"
#include "ui/UIRoot.h"

namespace uikit {
class Button;
class Image;
class Label;
class UIGroup;
}  // namespace uikit

class CheerfulCallouts;
class GradientBackground;
class UIAdsToContinue;
class UIChest;
class UIFinalCrash;
class UIFtue;
class UIGameOver;
class UIGameProgress;
class UILevelProgress;
class UILevelUp;
class UIMainMenu;
class UIPauseMenu;

// The game scene's UIRoot: decides which screen shows, drives the head-up display and
// pauses the game through GameplayManager. Every reference is wired by BuildUIRoot; a
// screen that is not wired is skipped, so a partly built scene still plays.
class UIRootScreens final : public UIRoot {
public:
    static constexpr float HUD_FADE_TIME = 0.5f;
    static constexpr float GAME_OVER_CHEST_DELAY = 6.0f;

    std::array<engine::Color, 3> xColors{engine::Color::white(), engine::Color::white(), engine::Color::white()};
    engine::Handle<uikit::Label> textFieldX;
    engine::Handle<uikit::Label> textFieldScore;
    engine::Handle<uikit::Label> textFieldScoreBest;
    engine::Handle<uikit::Label> textFieldNotes;
    engine::Handle<uikit::Button> buttonPause;
    engine::Handle<uikit::Image> progressImage;
    engine::Handle<uikit::Label> progressLevelCurrent;
    engine::Handle<uikit::Label> progressLevelNext;
    engine::Handle<UIMainMenu> mainMenu;
    engine::Handle<UIPauseMenu> pauseMenu;
    engine::Handle<UIGameOver> gameOver;
    engine::Handle<UIFtue> uiFtue;
    engine::Handle<UIAdsToContinue> adsToContinue;
    engine::Handle<uikit::UIGroup> gameplayStatsCanvasGroup;
    engine::Handle<GradientBackground> gradientBackground;
    engine::Handle<CheerfulCallouts> cheerfulCallouts;
    engine::Handle<UIChest> uiChest;
    engine::Handle<UILevelUp> uiLevelUp;
    engine::Handle<UIGameProgress> uiGameProgress;
    engine::Handle<UILevelProgress> uiLevelProgress;
    engine::Handle<UIFinalCrash> uiFinalCrash;
    engine::Handle<uikit::Label> textFieldNextFigure;
    int levelActive = -1;
    Callback levelAnimationCompleted;
    tween::TweenRef tweener;

    void ShowMainMenu() override;
    void ShowGameplay() override;
    void ShowGameplayUI() override;
    void HideGameplayUI() override;
    void ShowPauseMenu() override;
    void HidePauseMenu() override;
    void ShowGameOver(const std::string& text) override;
    void ShowChestUI(int score, const std::string& text, float delay) override;
    void ShowChestUI() override;
    void ShowLeaderboardMenu() override;
    void ShowStore(bool fromMainMenu) override;
    void ShowLevelUp(Callback onComplete) override;
    void ShowFinalCrush(std::function<void(float)> complete, Callback hit) override;
    void Finish() override;
    void ShowCallout() override;
    void OnStepChanged(int step) override;
    void SetScore(int score, int increment, int scoreBest) override;
    void SetLevelProgress(float progress, int currentLevel) override;
    void ShowNotes(const std::string& text, float time) override;
    void UpdateBackground() override;
    void Loose(int score, Callback callbackContinue, Callback callbackGameover, bool showChest) override;
    void Win(int score, Callback callbackGameover) override;

    void SetupProgressBars();
    // True while a full-screen screen covers the game (the head-up display and the
    // pause menu stay away then).
    bool IsScreenCovering() const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnPauseClicked();
    void ShowGameOverStep(int score, bool showChest);
    void SetLevelLabels(int currentLevel);
    void PlayLevelUpBar(int currentLevel);
    // A later SetLevelProgress with these arguments, for after the level-up bar animation.
    Callback Replay(float progress, int currentLevel);
    void FadeInHud();
    void SetLevelLabelsEnabled(bool enabled);
    void SetProgressBarsHidden(bool hidden);
    // Names a screen that was never built, the first time an operation needs it.
    void ReportMissing(const char* screen) const;

    engine::ScopedConnection flexUpdated_;
    engine::ScopedConnection pauseClicked_;
};
