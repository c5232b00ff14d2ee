#pragma once

#include <optional>

#include "engine/Component.h"
#include "render/DrawList2D.h"
#include "render/ui/RectPlacement.h"
#include "render/ui/RectTransform.h"

namespace uikit {

// Fits its RectTransform to the device safe area (notches, rounded corners, system
// bars), wherever it sits in the tree. The UI system refits it every frame, so a
// rotation or a changed inset needs nothing more.
class SafeArea final : public engine::Component {
public:
    SafeArea();
    ~SafeArea() override;

    // Both tell whether the rect moved (a bit of its placement changed).
    bool Apply();
    // The safe area as a screen rectangle in pixels.
    bool ApplyTo(const render::Rect& safeScreenRect);

protected:
    void Awake() override;

private:
    // What the last fit read and wrote.
    struct Fit {
        render::Rect safe;
        ResolvedRect frame;
        RectPlacement placement;

        bool Matches(const render::Rect& safeNow, const ResolvedRect& frameNow, const RectPlacement& placementNow) const;
    };
    std::optional<Fit> last_;
};

}  // namespace uikit
