/*
 * Builds the main menu with its settings, the pause menu and the onboarding hand, runs each for a
 * while and takes a picture. SetUp prepares the canvas and the safe area under which each test
 * builds its screen. The code here compares no pixels, so the pictures are for looking at.
 */
#include <gtest/gtest.h>

#include "ThemedGLWorld.h"
#include "gameplay/GameplayManager.h"
#include "render/ui/Canvas.h"
#include "render/ui/SafeArea.h"
#include "render/ui/UIObjects.h"
#include "ui/screens/UIFtue.h"
#include "ui/screens/UIMainMenu.h"
#include "ui/screens/UIPauseMenu.h"
#include "ui/screens/UISettings.h"
#include "ui/sound/BackgroundSound.h"

namespace {

// The menus on a display; the pictures stay in the temporary folder.
class MenusGLTest : public ThemedGLWorld {
protected:
    void SetUp() override {
        ThemedGLWorld::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before anything is built on a display that may not exist.
        if (IsSkipped() || HasFatalFailure()) return;
        BackgroundSound::isOn = true;
        auto* canvas = uikit::CreateCanvas("UI")->GetComponent<uikit::RectTransform>();
        safeArea = uikit::CreateUIObject("SafeArea", canvas);
        safeArea->Stretch();
        safeArea->gameObject()->AddComponent<uikit::SafeArea>();
    }

    uikit::RectTransform* safeArea = nullptr;
};

TEST_F(MenusGLTest, MainMenuWithItsSettingsOpen) {
    UIMainMenu* menu = BuildMainMenuScreen(safeArea);
    menu->SetScore(1250, 4800);
    menu->SetLevel(12);
    menu->Show();
    RunSeconds(0.6);
    auto* settings = menu->GetComponentInChildren<UISettings>();
    ASSERT_TRUE(settings);
    settings->OnSettingsClicked();
    RunSeconds(1.2);
    Snap("turnstack-ui-main-menu.png");
}

TEST_F(MenusGLTest, PauseMenu) {
    UIPauseMenu* pause = BuildPauseMenuScreen(safeArea);
    pause->Show(nullptr);
    RunSeconds(0.5);
    Snap("turnstack-ui-pause.png");
}

TEST_F(MenusGLTest, OnboardingHand) {
    UIFtue* ftue = BuildFtueOverlay(safeArea);
    Tick();
    // The step goes straight to the overlay as the enum's integer value, after one frame has run.
    ftue->OnStepChanged(static_cast<int>(GameplayManager::FtueStep::RotateClockwise));
    RunSeconds(1.1);
    Snap("turnstack-ui-ftue.png");
}

}  // namespace
