#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"

// The one scene object that owns the game scene's screens and head-up display.
// Gameplay and game-mode code never address a screen directly: they call these
// operations through UIRoot::main and skip the call when there is no UI (headless
// tests, or a scene built without screens). The screens subsystem derives the
// scene's UIRoot from this class and gives each operation its screens; the base
// answers every call with no screen to show.
class UIRoot : public engine::Component {
public:
    static UIRoot* main;

    using Callback = std::function<void()>;

    virtual void ShowMainMenu() {}
    virtual void ShowGameplay() {}
    virtual void ShowGameplayUI() {}
    virtual void HideGameplayUI() {}
    virtual void ShowPauseMenu() {}
    virtual void HidePauseMenu() {}
    virtual void ShowGameOver(const std::string& /*text*/) {}
    virtual void ShowChestUI(int /*score*/, const std::string& /*text*/, float /*delay*/) {}
    virtual void ShowChestUI() {}
    virtual void ShowLeaderboardMenu() {}
    virtual void ShowStore(bool /*fromMainMenu*/) {}
    virtual void ShowLevelUp(Callback onComplete) {
        if (onComplete) onComplete();
    }
    // complete receives the mini game's fill; hit runs on every successful tap.
    virtual void ShowFinalCrush(std::function<void(float)> complete, Callback /*hit*/) {
        if (complete) complete(0.0f);
    }
    virtual void Finish() {}
    virtual void ShowCallout() {}
    // step is a GameplayManager::FtueStep value.
    virtual void OnStepChanged(int /*step*/) {}
    virtual void SetScore(int /*score*/, int /*increment*/, int /*scoreBest*/) {}
    virtual void SetLevelProgress(float /*progress*/, int /*currentLevel*/) {}
    virtual void ShowNotes(const std::string& /*text*/, float /*time*/) {}
    virtual void UpdateBackground() {}
    // Without screens nobody can offer a continue: the game over is accepted at once.
    virtual void Loose(int /*score*/, Callback /*callbackContinue*/, Callback callbackGameover, bool /*showChest*/) {
        if (callbackGameover) callbackGameover();
    }
    virtual void Win(int /*score*/, Callback callbackGameover) {
        if (callbackGameover) callbackGameover();
    }

protected:
    void Awake() override { main = this; }
    void OnDestroy() override {
        if (main == this) main = nullptr;
    }
};
