/*
 * Builds the game-over tree and fills in the handles that UIGameOver works through. The root
 * carries the group, the fading presenter and the screen component, so one alpha covers everything
 * beneath it. Labels start with placeholder texts that Show(), SetScore() and SetLevel() replace
 * later. The buttons start locked and the root ends inactive, which is the state Show() expects to
 * start from.
 */
#include "engine/GameObject.h"
#include "render/ui/UIGroup.h"
#include "render/ui/UIObjects.h"
#include "ui/presenters/PresenterFadeCanvasGroup.h"
#include "ui/screens/LostScreenWidgets.h"
#include "ui/screens/UIGameOver.h"

namespace {

using engine::Color;
using namespace lostscreens;

// The score card: the last score large, a crown over the best score below it.
void BuildScoreCard(uikit::RectTransform* root, UIGameOver& screen) {
    uikit::RectTransform* card = uikit::CreateUIObject("ScoreCard", root);
    card->Place({0.5f, 0.5f}, {880, 560}, {0, 170});
    // Dark and mostly opaque, as the menu's card: the tower behind must not show
    // through the scores.
    Panel(card, Color(0.05f, 0.06f, 0.13f, 0.6f), 70.0f)->raycastTarget = false;
    Paint(IconIn(card, uikit::Icon::Trophy, {0.5f, 1.0f}, {150, 150}, {0, -50}, kButtonColor),
          PaletteHelper::ColorTypes::Button);
    // The 0 stands until SetScore() rewrites the whole text; both use the same prefix constant, so
    // the wording cannot drift apart.
    screen.textLabelScoreLast = Text(card, "ScoreLast", std::string(UIGameOver::TEXT_SCORE_LAST) + "0", 92.0f,
                                     {0.5f, 0.5f}, {820, 140}, {0, -10});
    screen.textLabelScoreBest = Text(card, "ScoreBest", std::string(UIGameOver::TEXT_SCORE_BEST) + "0", 60.0f,
                                     {0.5f, 0.0f}, {820, 100}, {0, 60});

    uikit::RectTransform* sticker = uikit::CreateUIObject("UIStickerNewTheme", card);
    // Anchored to the card's top right corner and moved 30 right and up, so the sticker overhangs
    // the edge.
    sticker->Place({1.0f, 1.0f}, {220, 90}, {30, 30});
    Panel(sticker, Color(0.93f, 0.3f, 0.35f, 1.0f), 45.0f);
    Text(sticker, "StickerText", "NEW", 54.0f, {0.5f, 0.5f}, {200, 80}, {0, 0});
    screen.uiStickerNewTheme = sticker->gameObject();
    // OnShown() switches the sticker off too, so turning it on before the screen has finished
    // appearing has no lasting effect.
    sticker->gameObject()->SetActive(false);
}

// Leaderboard and store sit either side of the restart button; both stay hidden
// until their screens exist.
void BuildSideButtons(uikit::RectTransform* root, UIGameOver& screen) {
    uikit::Button* leaderboard = RoundButton(root, "ButtonLeaderboard", uikit::Icon::Trophy, 170.0f, {0.5f, 0.5f},
                                             {-380, -620});
    leaderboard->onClick.Add(&screen, &UIGameOver::OnLeaderboardClicked);
    leaderboard->gameObject()->SetActive(false);
    // The handle is kept although the button is hidden: SetButtonsEnabled() locks and unlocks it
    // regardless, so it is in step once it is activated.
    screen.buttonLeaderboard = leaderboard;
    uikit::Button* store = RoundButton(root, "ButtonStore", uikit::Icon::Star, 170.0f, {0.5f, 0.5f}, {380, -620});
    store->onClick.Add(&screen, &UIGameOver::OnStoreClicked);
    store->gameObject()->SetActive(false);
    screen.buttonStore = store;
}

}  // namespace

UIGameOver* BuildGameOverScreen(uikit::RectTransform* parent) {
    uikit::RectTransform* root = uikit::CreateUIObject("UIGameOver", parent);
    root->Stretch();
    auto* group = root->gameObject()->AddComponent<uikit::UIGroup>();
    auto* presenter = root->gameObject()->AddComponent<Zentro::UIKit::PresenterFadeCanvasGroup>();
    // Fading the root's group takes the backdrop, card and buttons along together.
    presenter->canvasGroup = group;
    // Showing takes longer than hiding, and both delay the player: presses count only after the
    // 0.4 s, and a restart begins only after the 0.25 s.
    presenter->m_TimeShow = 0.4f;
    presenter->m_TimeHide = 0.25f;
    presenter->m_EaseTypeShow = tween::Ease::OutCubic;
    presenter->m_EaseTypeHide = tween::Ease::InCubic;
    auto* screen = root->gameObject()->AddComponent<UIGameOver>();
    // With a presenter set here, Show() and Hide() do not create their default one.
    screen->presenter = presenter;
    Backdrop(root, 0.5f);

    screen->label = Text(root, "Title", "GAME OVER", 150.0f, {0.5f, 1.0f}, {1000, 220}, {0, -230});
    BuildScoreCard(root, *screen);

    BigButton restart = WideButton(root, "ButtonRestart", "PLAY", uikit::Icon::Play, {820, 220}, {0, -400});
    screen->button = restart.button;
    // The button's own caption doubles as the level line: it reads PLAY until SetLevel(7), for
    // instance, turns it into PLAY LEVEL 7.
    screen->progressLevelCurrent = restart.caption;
    restart.button->onClick.Add(screen, &UIGameOver::OnRestartClicked);
    BuildSideButtons(root, *screen);
    // All three buttons have just been built, so no null check is needed here, unlike in
    // SetButtonsEnabled(). OnShown() is what unlocks them.
    for (uikit::Button* b : {screen->button.get(), screen->buttonLeaderboard.get(), screen->buttonStore.get()}) {
        b->interactable = false;
    }

    root->gameObject()->SetActive(false);
    return screen;
}
