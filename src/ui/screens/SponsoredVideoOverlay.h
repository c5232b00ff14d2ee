#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "render/ui/Button.h"
#include "render/ui/Image.h"
#include "render/ui/Label.h"
#include "render/ui/RectTransform.h"

// What the ad-mediation stand-in shows while a rewarded video plays: a full-screen
// card titled as a sponsored video with the network's name, a progress bar over the
// video's length, the seconds left and, once the service allows it, a close button.
// It follows the service's current video every frame; it owns no timing itself.
class SponsoredVideoOverlay final : public engine::Component {
public:
    engine::Handle<engine::GameObject> content;
    engine::Handle<uikit::Image> progressBar;
    engine::Handle<uikit::Label> networkLabel;
    engine::Handle<uikit::Label> secondsLabel;
    engine::Handle<uikit::Button> buttonClose;

    bool isVisible() const;
    void OnCloseClicked();

protected:
    void Update() override;
};

// The overlay's tree under parent, filling it; hidden until a video plays.
SponsoredVideoOverlay* BuildSponsoredVideoOverlay(uikit::RectTransform* parent);
