#include "ui/BuildUIRoot.h"

#include "engine/GameObject.h"
#include "render/ui/RectTransform.h"
#include "render/ui/SafeArea.h"
#include "render/ui/UIObjects.h"
#include "themes/GradientBackground.h"
#include "ui/UIRootScreens.h"
#include "ui/hud/Hud.h"
#include "ui/screens/UIAdsToContinue.h"
#include "ui/screens/UIChest.h"
#include "ui/screens/UIFinalCrash.h"
#include "ui/screens/UIFtue.h"
#include "ui/screens/UIGameOver.h"
#include "ui/screens/UILevelUp.h"
#include "ui/screens/UIMainMenu.h"
#include "ui/screens/UIPauseMenu.h"
#include "ui/screens/UISettings.h"

namespace {

// Later children draw over earlier ones: the head-up display at the bottom, the
// overlays that interrupt play above it, the end-of-game flow on top.
void BuildScreens(uikit::RectTransform* safeArea, UIRootScreens& root) {
    BuildHud(safeArea, root);
    root.uiFtue = BuildFtueOverlay(safeArea);
    root.uiLevelUp = BuildLevelUpScreen(safeArea);
    root.uiFinalCrash = BuildFinalCrashScreen(safeArea);
    root.mainMenu = BuildMainMenuScreen(safeArea);
    root.pauseMenu = BuildPauseMenuScreen(safeArea);
    root.adsToContinue = BuildAdsToContinueScreen(safeArea);
    root.gameOver = BuildGameOverScreen(safeArea);
    root.uiChest = BuildChestScreen(safeArea);
}

}  // namespace

UIRootScreens* BuildUIRoot(GradientBackground* gradientBackground) {
    uikit::Canvas* canvas = uikit::CreateCanvas("UI");
    uikit::RectTransform* safeArea = uikit::CreateUIObject("SafeArea", canvas->GetComponent<uikit::RectTransform>());
    safeArea->Stretch();
    safeArea->gameObject()->AddComponent<uikit::SafeArea>();

    // Wired while asleep: the root wakes with every reference in place.
    engine::GameObject* object = engine::GameObject::Create("UIRoot");
    object->SetActive(false);
    auto* root = object->AddComponent<UIRootScreens>();
    root->gradientBackground = gradientBackground;
    BuildScreens(safeArea, *root);
    object->SetActive(true);
    return root;
}
