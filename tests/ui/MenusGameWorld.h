#pragma once

#include "gameplay/GameplayManagerWorld.h"
#include "render/ui/Canvas.h"
#include "render/ui/UIObjects.h"
#include "ui/sound/BackgroundSound.h"

// A mode that counts what leaving for the main menu asks of it; the counts outlive
// the scene reload.
class CountingMode : public PlainMode {
public:
    static inline int deletes = 0;
    static inline int breaks = 0;
    // The overrides only count and do not call the base, so no save is deleted and no level is
    // broken.
    void DeleteSave() override { ++deletes; }
    void BreakLevel() override { ++breaks; }
};

// Counts the head-up display coming back once a menu has gone.
class CountingRoot : public UIRoot {
public:
    int gameplayUIs = 0;
    int leaderboards = 0;
    void ShowGameplayUI() override { ++gameplayUIs; }
    void ShowLeaderboardMenu() override { ++leaderboards; }
};

class MenusGameTest : public GameplayManagerWorld {
protected:
    void SetUp() override {
        GameplayManagerWorld::SetUp();
        // Static counts keep their values from one test to the next, so they have to start from
        // zero here.
        CountingMode::deletes = CountingMode::breaks = 0;
        BackgroundSound::isOn = true;
        BackgroundSound::isGameplay = false;
        PassTutorial();
        MakeManager({{"Single", 1, -1}}, [this](GameplayManager& m) {
            countingMode = engine::GameObject::Create("CountingMode")->AddComponent<CountingMode>();
            // Gives the counting mode the same config as the fixture's own mode, before it takes
            // the classic slot inside MakeManager's callback.
            countingMode->config = mode->config;
            m.gameModeClassic = countingMode;
        });
        root = engine::GameObject::Create("Root")->AddComponent<CountingRoot>();
        canvas = uikit::CreateCanvas("UI")->GetComponent<uikit::RectTransform>();
        Tick();
    }
    void TearDown() override {
        // This switch is static too; clearing it keeps a test that entered gameplay from affecting
        // the next one.
        BackgroundSound::isGameplay = false;
        GameplayManagerWorld::TearDown();
    }

    CountingMode* countingMode = nullptr;
    CountingRoot* root = nullptr;
    uikit::RectTransform* canvas = nullptr;
};
