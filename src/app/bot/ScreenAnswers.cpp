#include "app/bot/ScreenAnswers.h"

#include "engine/Assert.h"

#include "render/ui/Button.h"
#include "render/ui/RectTransform.h"
#include "ui/UIRootScreens.h"
#include "ui/screens/UIAdsToContinue.h"
#include "ui/screens/UIChest.h"
#include "ui/screens/UIFinalCrash.h"
#include "ui/screens/UIGameOver.h"
#include "ui/screens/UILevelUp.h"
#include "ui/screens/UIMainMenu.h"
#include "ui/screens/UIPauseMenu.h"

namespace app::bot {

namespace {

bool Shown(const engine::Component* screen) { return screen && screen->gameObject()->activeInHierarchy(); }

}  // namespace

bool ScreenAnswers::Pressable(const uikit::Button* button) { return button && button->IsInteractable(); }

engine::Vector2 ScreenAnswers::CentreOf(const uikit::Button& button) {
    const uikit::RectTransform* rect = button.GetComponent<uikit::RectTransform>();
    ENGINE_ASSERT(rect, "a button on a screen is a UI object with a RectTransform");
    const render::Rect screen = rect->screenRect();
    return {screen.x + screen.width * 0.5f, screen.y + screen.height * 0.5f};
}

bool ScreenAnswers::ScreenInTheWay(const UIRootScreens& root) {
    return root.IsScreenCovering() || (root.pauseMenu && root.pauseMenu->isVisible()) || Shown(root.uiLevelUp.get()) ||
           Shown(root.uiFinalCrash.get());
}

// Taps count until the clock runs out or the allowed taps are used; the centre of the
// screen is as good a place as any, since the whole screen takes them.
std::optional<engine::Vector2> ScreenAnswers::MiniGameTap(const UIRootScreens& root) {
    const UIFinalCrash* game = root.uiFinalCrash.get();
    if (!Shown(game) || game->levelsMax <= 0) return std::nullopt;
    if (game->fill > 0.0f && !game->countdown.IsRunning()) return std::nullopt;
    const uikit::RectTransform* rect = game->GetComponent<uikit::RectTransform>();
    if (!rect) return std::nullopt;
    const render::Rect screen = rect->screenRect();
    return engine::Vector2{screen.x + screen.width * 0.5f, screen.y + screen.height * 0.5f};
}

std::optional<engine::Vector2> ScreenAnswers::NextTap(const UIRootScreens& root) {
    if (root.uiChest && root.uiChest->isVisible()) return AnswerChest(root);
    if (root.adsToContinue && root.adsToContinue->isVisible()) return AnswerContinueOffer(root);
    if (root.gameOver && root.gameOver->isVisible()) {
        if (Pressable(root.gameOver->button.get())) return CentreOf(*root.gameOver->button);
        return std::nullopt;
    }
    if (root.mainMenu && root.mainMenu->isVisible()) {
        if (Pressable(root.mainMenu->buttonPlayClassic.get())) return CentreOf(*root.mainMenu->buttonPlayClassic);
        return std::nullopt;
    }
    // The bot never pauses by itself: a pause menu is a restored game waiting to go on.
    if (root.pauseMenu && root.pauseMenu->isVisible() && !root.pauseMenu->tweener.IsActive() &&
        Pressable(root.pauseMenu->buttonResume.get())) {
        return CentreOf(*root.pauseMenu->buttonResume);
    }
    return std::nullopt;
}

// The close button belongs to the countdown: it shows only once the countdown has run
// its first seconds, so a press then declines the way a player's would.
std::optional<engine::Vector2> ScreenAnswers::AnswerContinueOffer(const UIRootScreens& root) {
    const UIAdsToContinue& offer = *root.adsToContinue;
    if (!offer.isCountdown || offer.adsPresented) return std::nullopt;
    if (!continueVideoAsked_ && Pressable(offer.buttonWatch.get())) {
        continueVideoAsked_ = true;
        return CentreOf(*offer.buttonWatch);
    }
    if (Pressable(offer.buttonClose.get())) return CentreOf(*offer.buttonClose);
    return std::nullopt;
}

// The collect button stays greyed while no video could be shown; the progress panel
// closes by itself when the bar is not full.
std::optional<engine::Vector2> ScreenAnswers::AnswerChest(const UIRootScreens& root) {
    const UIChest& chest = *root.uiChest;
    if (!Shown(chest.panelCollect.get())) return std::nullopt;
    if (Pressable(chest.buttonCollect.get())) return CentreOf(*chest.buttonCollect);
    if (Pressable(chest.buttonSkip.get())) return CentreOf(*chest.buttonSkip);
    return std::nullopt;
}

}  // namespace app::bot
