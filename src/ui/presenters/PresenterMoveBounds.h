#pragma once

#include <optional>

#include "engine/Handle.h"
#include "engine/math/Vector2.h"
#include "render/ui/RectTransform.h"
#include "ui/presenters/PresenterTweened.h"

namespace Zentro::UIKit {

// Slides a UI element in from just outside one edge of its parent and out past
// another. Edges: 0 top, 1 right, 2 bottom, 3 left; any other value is the point (0, 0).
class PresenterMoveBounds final : public PresenterTweened {
public:
    static constexpr int EDGE_TOP = 0;
    static constexpr int EDGE_RIGHT = 1;
    static constexpr int EDGE_BOTTOM = 2;
    static constexpr int EDGE_LEFT = 3;

    int showDirection = EDGE_TOP;
    int hideDirection = EDGE_BOTTOM;
    engine::Vector2 m_Delta;
    // Captured from the anchored position at first use when unset.
    std::optional<engine::Vector2> m_PositionLocal;
    // Looked up when unset: the own rectangle and the parent's.
    engine::Handle<uikit::RectTransform> myRT;
    engine::Handle<uikit::RectTransform> parentRT;

    // Replaces x of the captured rest position; nothing before one is captured.
    void UpdateXPos(float x);

    // The anchored position that puts the rectangle just outside the parent's edge:
    // parentSize P, own anchorMax A, own size S, own pivot V, rest position R.
    static engine::Vector2 OffScreenPoint(int edge, engine::Vector2 parentSize, engine::Vector2 anchorMax,
                                          engine::Vector2 size, engine::Vector2 pivot, engine::Vector2 rest);

protected:
    tween::Tween GetTweenShow() override;
    tween::Tween GetTweenHide() override;

private:
    uikit::RectTransform* MyRect();
    uikit::RectTransform* ParentRect();
    engine::Vector2 Rest();
    engine::Vector2 OffScreen(int edge);
};

}  // namespace Zentro::UIKit
