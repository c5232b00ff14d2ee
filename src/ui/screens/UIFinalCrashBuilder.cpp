/*
 * Builds the mini game's object tree and connects its parts to a UIFinalCrash component on the
 * root. Bands and pointer take their heights from the same POINTER_STOPS that the running game
 * uses, so the pointer comes to rest on the middle of a band. The decorations leave presses to the
 * backdrop, and the root is switched off at the end until Show() activates it.
 */
#include <array>

#include "engine/GameObject.h"
#include "render/ui/UIGroup.h"
#include "render/ui/UIObjects.h"
#include "ui/screens/LostScreenWidgets.h"
#include "ui/screens/UIFinalCrash.h"

namespace {

using engine::Color;
using namespace lostscreens;

constexpr float BAND_HEIGHT = 150.0f;
constexpr float BAR_WIDTH = 170.0f;

// Five bands from cool to hot, bottom to top, centred on the pointer's stops.
void BuildScale(uikit::RectTransform* scale) {
    // The loop below uses a band's index to pick its stop, so the number of colours must match
    // POINTER_STOPS.
    const std::array<Color, 5> bands{Color(0.3f, 0.62f, 0.96f), Color(0.33f, 0.82f, 0.6f), Color(0.98f, 0.85f, 0.3f),
                                     Color(0.99f, 0.6f, 0.25f), Color(0.94f, 0.3f, 0.33f)};
    uikit::RectTransform* frame = uikit::CreateUIObject("Frame", scale);
    // The frame is 206 by 786. Its half height, 393, leaves a rim of 17 below the lowest band and
    // 19 above the highest.
    frame->Place({0.5f, 0.5f}, {BAR_WIDTH + 36, BAND_HEIGHT * 5 + 36}, {0, 0});
    Panel(frame, Color(0.06f, 0.07f, 0.14f, 0.7f), 60.0f)->raycastTarget = false;
    for (size_t i = 0; i < bands.size(); ++i) {
        uikit::RectTransform* band = uikit::CreateUIObject("Band" + std::to_string(i), scale);
        // Bands are 142 high and the stops 145 to 160 apart, so neighbours do not touch; the
        // narrowest gap is 3.
        band->Place({0.5f, 0.5f}, {BAR_WIDTH, BAND_HEIGHT - 8}, {0, UIFinalCrash::POINTER_STOPS[i]});
        Panel(band, bands[i], 26.0f)->raycastTarget = false;
    }
    // The crown's centre is at 150 * 2.5 + 110 = 485, which puts its lower edge at 410, clear of
    // the frame's top at 393.
    IconIn(scale, uikit::Icon::Crown, {0.5f, 0.5f}, {150, 150}, {0, BAND_HEIGHT * 2.5f + 110}, bands[2]);
}

uikit::Image* BuildPointer(uikit::RectTransform* scale) {
    uikit::RectTransform* pointer = uikit::CreateUIObject("Pointer", scale);
    // This is the stop for a fill of 0, so the first PlacePointer() has no distance to cover.
    pointer->Place({0.5f, 0.5f}, {BAR_WIDTH + 120, 44}, {0, UIFinalCrash::POINTER_STOPS[0]});
    uikit::Image* image = Panel(pointer, Color::white(), 22.0f);
    image->raycastTarget = false;
    // The left arrow hangs off the right edge and the right arrow off the left, so both point
    // inwards at the bar.
    IconIn(pointer, uikit::Icon::ArrowLeft, {1.0f, 0.5f}, {110, 110}, {100, 0});
    IconIn(pointer, uikit::Icon::ArrowRight, {0.0f, 0.5f}, {110, 110}, {-100, 0});
    return image;
}

// A pulsing tap spot near the bottom: a soft disc with a bright centre.
uikit::Image* BuildTapHint(uikit::RectTransform* root) {
    uikit::RectTransform* hint = uikit::CreateUIObject("ImageFinger", root);
    hint->Place({0.5f, 0.0f}, {220, 220}, {0, 250});
    uikit::Image* image = Disc(hint, Color(1.0f, 1.0f, 1.0f, 0.9f));
    image->raycastTarget = false;
    uikit::RectTransform* core = uikit::CreateUIObject("Core", hint);
    // A margin of 60 on each side of the 220 disc leaves a centre 100 across.
    core->Stretch(60, 60, 60, 60);
    Disc(core, kButtonColor)->raycastTarget = false;
    return image;
}

}  // namespace

UIFinalCrash* BuildFinalCrashScreen(uikit::RectTransform* parent) {
    uikit::RectTransform* root = uikit::CreateUIObject("UIFinalCrash", parent);
    root->Stretch();
    auto* group = root->gameObject()->AddComponent<uikit::UIGroup>();
    auto* screen = root->gameObject()->AddComponent<UIFinalCrash>();
    // The group sits on the root, so one alpha fades the whole tree in PlayIntro() and Finish().
    screen->canvasGroup = group;
    // The backdrop is the tap target: a press anywhere reaches the screen above it.
    Backdrop(root, 0.4f);

    screen->title = Text(root, "Title", "TAP FAST!", 140.0f, {0.5f, 1.0f}, {1000, 200}, {0, -200}, false);
    uikit::RectTransform* scale = uikit::CreateUIObject("Scale", root);
    scale->Place({0.5f, 0.5f}, {600, 900}, {0, -20});
    BuildScale(scale);
    screen->pointer = BuildPointer(scale);
    screen->imageFinger = BuildTapHint(root);
    Text(root, "TapHintText", "TAP ANYWHERE", 56.0f, {0.5f, 0.0f}, {900, 90}, {0, 120});

    root->gameObject()->SetActive(false);
    return screen;
}
