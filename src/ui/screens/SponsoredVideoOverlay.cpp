/*
 * Mirrors the mediation service's current video on screen. Update asks the service for the video
 * each frame, switches the content on or off to match, and copies progress, network name, seconds
 * left and the close button's state into the widgets. A close press only tells the service; the
 * content goes away once the service reports no video. The builder puts the component on an outer
 * holder and the visible tree in a child, so hiding the content leaves the component's own object
 * active.
 */
#include "ui/screens/SponsoredVideoOverlay.h"

#include <cmath>
#include <string>

#include "engine/Log.h"
#include "render/ui/UIObjects.h"
#include "sdk/MediationSdk.h"
#include "ui/screens/LostScreenWidgets.h"

bool SponsoredVideoOverlay::isVisible() const { return content && content->activeSelf(); }

void SponsoredVideoOverlay::OnCloseClicked() { sdk::MediationSdk::Instance().CloseVideo(); }

void SponsoredVideoOverlay::Update() {
    std::optional<sdk::MediationVideoView> video = sdk::MediationSdk::Instance().CurrentVideo();
    if (!content) return;
    if (!video) {
        if (content->activeSelf()) content->SetActive(false);
        return;
    }
    // Taken only on the change from hidden to shown, so the log gets one line per appearance and
    // not one per frame.
    if (!content->activeSelf()) {
        content->SetActive(true);
        engine::Log::Record("screen: sponsored video shown (" + video->networkName + ")");
    }
    if (progressBar) progressBar->fillAmount = static_cast<float>(video->progress());
    if (networkLabel) networkLabel->text = video->networkName;
    if (secondsLabel) {
        // Rounded up, so 4.2 seconds left reads 5 and 0 appears only when the time is used up. If
        // elapsed runs past the duration the result can be negative, and the next line shows 0
        // instead.
        int left = static_cast<int>(std::ceil(video->durationSeconds - video->elapsedSeconds));
        secondsLabel->text = std::to_string(left > 0 ? left : 0);
    }
    if (buttonClose) buttonClose->gameObject()->SetActive(video->closeButtonVisible);
}

namespace {

using engine::Color;
using namespace lostscreens;

void BuildProgress(uikit::RectTransform* root, SponsoredVideoOverlay& overlay) {
    uikit::RectTransform* track = uikit::CreateUIObject("ProgressTrack", root);
    track->Place({0.5f, 0.0f}, {900, 36}, {0, 300});
    Panel(track, Color(1.0f, 1.0f, 1.0f, 0.2f), 18.0f);
    // The fill is a child stretched over the track, so a fillAmount of 1 covers the track exactly.
    uikit::RectTransform* fill = uikit::CreateUIObject("ProgressBar", track);
    fill->Stretch();
    uikit::Image* bar = Panel(fill, kButtonColor, 18.0f);
    bar->fillMethod = render::FillMethod::Horizontal;
    bar->fillAmount = 0.0f;
    bar->raycastTarget = false;
    overlay.progressBar = bar;
    overlay.secondsLabel = Text(root, "Seconds", "0", 70.0f, {0.5f, 0.0f}, {300, 110}, {0, 380});
}

}  // namespace

SponsoredVideoOverlay* BuildSponsoredVideoOverlay(uikit::RectTransform* parent) {
    uikit::RectTransform* holder = uikit::CreateUIObject("SponsoredVideoOverlay", parent);
    holder->Stretch();
    auto* overlay = holder->gameObject()->AddComponent<SponsoredVideoOverlay>();

    uikit::RectTransform* root = uikit::CreateUIObject("Video", holder);
    root->Stretch();
    // Update switches this child and not the holder. Switching off the component's own object
    // would stop the polling that has to bring the overlay back.
    overlay->content = root->gameObject();
    // Opaque and taking every press: the game must not be played through the video.
    Backdrop(root, 0.96f);
    Text(root, "Title", sdk::MediationVideoView::TITLE, 100.0f, {0.5f, 1.0f}, {960, 160}, {0, -200});
    uikit::RectTransform* screen = uikit::CreateUIObject("Picture", root);
    screen->Place({0.5f, 0.5f}, {900, 900}, {0, 0});
    Panel(screen, Color(0.18f, 0.22f, 0.38f, 1.0f), 50.0f);
    IconIn(screen, uikit::Icon::Play, {0.5f, 0.5f}, {300, 300}, {0, 0}, Color(1.0f, 1.0f, 1.0f, 0.5f));
    overlay->networkLabel = Text(root, "Network", "", 56.0f, {0.5f, 1.0f}, {900, 100}, {0, -360});
    BuildProgress(root, *overlay);

    uikit::Button* close = RoundButton(root, "ButtonClose", uikit::Icon::Close, 150.0f, {1.0f, 1.0f}, {-50, -50});
    close->onClick.Add(overlay, &SponsoredVideoOverlay::OnCloseClicked);
    overlay->buttonClose = close;
    root->gameObject()->SetActive(false);
    return overlay;
}
