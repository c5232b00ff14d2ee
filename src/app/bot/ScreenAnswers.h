#pragma once

#include <optional>

#include "engine/math/Vector2.h"

class UIRootScreens;

namespace uikit {
class Button;
}

namespace app::bot {

// How the built-in player answers the screens between and around its moves: it
// names the button a player would press now, and the bot taps its centre. Play on
// the main menu, Resume under a restored game's pause menu, the continue video when
// one is ready (once per game), the offer's close button once it shows, collect on a
// full chest when a video can be shown and skip otherwise, restart on the game over.
// The mini game is tapped quickly, anywhere on it; the level-up closes by itself.
class ScreenAnswers {
public:
    // The screen point of the button to press now; none while every screen is
    // animating, waiting on its own or hidden.
    std::optional<engine::Vector2> NextTap(const UIRootScreens& root);
    // Some screen stands between the player and the tower, so no move is made.
    static bool ScreenInTheWay(const UIRootScreens& root);
    void OnGameStarted() { continueVideoAsked_ = false; }

    static bool Pressable(const uikit::Button* button);
    // The mini game is up and still counts taps: where a finger taps it.
    static std::optional<engine::Vector2> MiniGameTap(const UIRootScreens& root);
    static engine::Vector2 CentreOf(const uikit::Button& button);

private:
    std::optional<engine::Vector2> AnswerContinueOffer(const UIRootScreens& root);
    static std::optional<engine::Vector2> AnswerChest(const UIRootScreens& root);

    bool continueVideoAsked_ = false;
};

}  // namespace app::bot
