/*
 * Builds the continue offer's tree and stores in UIAdsToContinue the widgets that its routines
 * later write to. The timer is layered by order of creation: disc, ring, dark centre, then digits.
 * Both clicks are bound to the screen's own methods, and the root is switched off at the end, so
 * the offer stays hidden until Show switches it on.
 */
#include "engine/GameObject.h"
#include "render/ui/UIGroup.h"
#include "render/ui/UIObjects.h"
#include "ui/screens/LostScreenWidgets.h"
#include "ui/screens/UIAdsToContinue.h"

namespace {

using engine::Color;
using engine::Vector2;
using namespace lostscreens;

constexpr float TIMER_SIZE = 440.0f;
constexpr float TIMER_RING = 34.0f;

// The round timer: a faint disc, the draining ring in the button colour, a dark
// centre and the seconds in large digits.
void BuildTimer(uikit::RectTransform* card, UIAdsToContinue& screen) {
    uikit::RectTransform* timer = uikit::CreateUIObject("Timer", card);
    timer->Place({0.5f, 0.5f}, {TIMER_SIZE, TIMER_SIZE}, {0.0f, 60.0f});
    screen.timerBackground = Disc(timer, Color(1.0f, 1.0f, 1.0f, 0.18f));

    uikit::RectTransform* ring = uikit::CreateUIObject("TimerBar", timer);
    ring->Stretch();
    uikit::Image* bar = Disc(ring, kButtonColor);
    // ShowCountdownStep sets the fill to the share of time left, so the ring is whole at the start
    // and half gone after five seconds.
    bar->fillMethod = render::FillMethod::Radial;
    bar->raycastTarget = false;
    Paint(bar, PaletteHelper::ColorTypes::Button);
    screen.timerBar = bar;

    uikit::RectTransform* centre = uikit::CreateUIObject("TimerCentre", timer);
    // The centre covers all but the rim of the ring: 440 - 2 * 34 leaves a dark disc 372 across
    // and a visible band of 34.
    centre->Stretch(TIMER_RING, TIMER_RING, TIMER_RING, TIMER_RING);
    Disc(centre, Color(0.1f, 0.12f, 0.2f, 1.0f))->raycastTarget = false;

    // The same text that the countdown writes at t = 0, so the first offer's digits do not change
    // when it starts.
    screen.timerLabel = Text(timer, "TimerLabel", "10", 190.0f, {0.5f, 0.5f}, {300, 240}, {0, 0});
}

}  // namespace

UIAdsToContinue* BuildAdsToContinueScreen(uikit::RectTransform* parent) {
    uikit::RectTransform* root = uikit::CreateUIObject("UIAdsToContinue", parent);
    root->Stretch();
    auto* group = root->gameObject()->AddComponent<uikit::UIGroup>();
    auto* screen = root->gameObject()->AddComponent<UIAdsToContinue>();
    // The group sits on the root, so fading its alpha takes the backdrop, card and close button
    // together.
    screen->canvasGroup = group;
    Backdrop(root, 0.62f);

    // Below the head-up display, which stays on (dimmed) while the offer runs.
    Text(root, "Title", "CONTINUE?", 130.0f, {0.5f, 1.0f}, {960, 180}, {0, -380});
    Text(root, "Subtitle", "Watch a video to save your tower", 52.0f, {0.5f, 1.0f}, {960, 90}, {0, -560});

    uikit::RectTransform* card = uikit::CreateUIObject("Card", root);
    card->Place({0.5f, 0.5f}, {900, 1000}, {0, -110});
    BuildTimer(card, *screen);

    BigButton watch = WideButton(card, "ButtonWatch", UIAdsToContinue::TEXT_NOT_READY, uikit::Icon::Play, {800, 200},
                                 {0, -370});
    screen->buttonWatch = watch.button;
    screen->buttonWatchTextLabel = watch.caption;
    // The whole icon object is kept, because WatchButtonRoutine switches it off while no video is
    // ready.
    screen->icon = watch.icon->gameObject();
    watch.button->onClick.Add(screen, &UIAdsToContinue::OnWatchClicked);

    uikit::Button* close = RoundButton(root, "ButtonClose", uikit::Icon::Close, 150.0f, {1.0f, 1.0f}, {-50, -50});
    screen->buttonClose = close;
    close->onClick.Add(screen, &UIAdsToContinue::OnCloseClicked);

    // isVisible reads this object's active state, so it has to start switched off.
    root->gameObject()->SetActive(false);
    return screen;
}
