/*
 * Moves a content rect inside a view by dragging, by gliding with inertia or a spring, and by
 * easing to a page. OnDrag places the content relative to the press point while Update measures
 * its speed; after the release Update either eases to the snap target or lets Glide use that
 * speed. All of them move the content's anchoredPosition, and dragging and gliding take their
 * limits from Overshoot. OnDrag and OnEndDrag do nothing unless OnBeginDrag has started a drag.
 */
#include "render/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "render/ui/RectMask.h"

namespace uikit {
namespace {

using engine::Vector2;

float& Axis(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Axis(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// A spring with critical damping: reaches target in about smoothTime, never past it.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // True when the step crossed the target from either side, as a high incoming speed can make
    // it; it then lands there and stops.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        speed = 0;
    }
    return output;
}

// How far the content follows a pull beyond its bounds: less the further it goes.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    // A pull of 100 in a view of 400 gives about 48. The result keeps the pull's sign and stays
    // below viewSize.
    return (1.0f - 1.0f / (std::fabs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretch < 0 ? -1.0f : 1.0f);
}

}  // namespace

void ScrollView::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
    if (!GetComponent<RectMask>()) gameObject()->AddComponent<RectMask>();
}

Vector2 ScrollView::position() const { return content ? content->anchoredPosition : Vector2{}; }

void ScrollView::SetPosition(Vector2 p) {
    if (content) content->anchoredPosition = p;
}

render::Rect ScrollView::ViewBounds() const {
    const RectTransform* own = GetComponent<RectTransform>();
    return own ? own->rect() : render::Rect{};
}

render::Rect ScrollView::ContentBoundsAt(Vector2 p) const {
    if (!content) return {};
    render::Rect view = ViewBounds();
    render::Rect local = content->LocalRectIn(view);
    Affine2D toView = content->LocalToParent(view);
    // The bounds are taken at the current position and shifted, so a position can be tried without
    // writing it. Only the translation of toView is used; the content's own scale and rotation
    // don't enter.
    Vector2 shift = p - content->anchoredPosition;
    return {toView.tx + shift.x + local.x, toView.ty + shift.y + local.y, local.width, local.height};
}

// Gives what to add to p to bring the content back in bounds. In a view from 0 to 400, content
// starting at 30 gives -30, and long content ending at 350 gives 50.
Vector2 ScrollView::Overshoot(Vector2 p) const {
    Vector2 offset;
    if (movementType == ScrollMovement::Unrestricted || !content) return offset;
    render::Rect view = ViewBounds(), c = ContentBoundsAt(p);
    Vector2 viewMin{view.x, view.y}, viewSize{view.width, view.height};
    Vector2 cMin{c.x, c.y}, cSize{c.width, c.height};
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical)) continue;
        // Content smaller than the view keeps to its pivot's side.
        if (Axis(cSize, axis) < Axis(viewSize, axis)) {
            // Widened to the view's size, the content has a single resting place. At 100 high in a
            // view of 300 with pivot 1, it gains 200 below and so rests at the top.
            Axis(cMin, axis) -= (Axis(viewSize, axis) - Axis(cSize, axis)) * Axis(content->pivot, axis);
            Axis(cSize, axis) = Axis(viewSize, axis);
        }
        float minOffset = Axis(viewMin, axis) - Axis(cMin, axis);
        float maxOffset = (Axis(viewMin, axis) + Axis(viewSize, axis)) - (Axis(cMin, axis) + Axis(cSize, axis));
        // The small margin keeps rounding errors from counting as overshoot. The content is now at
        // least as large as the view, so both edges can't be inside it at once.
        if (minOffset < -0.001f) {
            Axis(offset, axis) = minOffset;
        } else if (maxOffset > 0.001f) {
            Axis(offset, axis) = maxOffset;
        }
    }
    return offset;
}

Vector2 ScrollView::PageStep() const {
    render::Rect view = ViewBounds();
    return {pageSize.x > 0 ? pageSize.x : view.width, pageSize.y > 0 ? pageSize.y : view.height};
}

int ScrollView::pageCount() const {
    if (!content) return 1;
    render::Rect c = ContentBoundsAt(position());
    int axis = pagesHorizontally() ? 0 : 1;
    float step = Axis(PageStep(), axis);
    if (step <= 0) return 1;
    float span = axis == 0 ? c.width : c.height;
    // A remainder under a hundredth of a page adds none: 1200.001 over 400 counts as 3 pages, 1300
    // as 4.
    return std::max(1, static_cast<int>(std::ceil(span / step - 0.01f)));
}

// Page 0 shows the content's start: its left edge, or its top when paging down.
Vector2 ScrollView::PagePosition(int index) const {
    // Position and bounds move together, so the result doesn't depend on the current scroll: with
    // the view at 0 and steps of 400, page 2 is at -800 whether p.x and c.x are both 0 or both
    // -500.
    Vector2 p = position();
    render::Rect view = ViewBounds(), c = ContentBoundsAt(p);
    Vector2 step = PageStep();
    if (pagesHorizontally()) {
        p.x += (view.x - c.x) - index * step.x;
    } else {
        p.y += (view.yMax() - c.yMax()) + index * step.y;
    }
    return p;
}

int ScrollView::PageAt(Vector2 p) const {
    Vector2 first = PagePosition(0), step = PageStep();
    // Rounds to the nearest page; the lower bound on the step avoids dividing by zero.
    float travelled = pagesHorizontally() ? (first.x - p.x) / std::max(step.x, 1e-3f)
                                          : (p.y - first.y) / std::max(step.y, 1e-3f);
    return std::clamp(static_cast<int>(std::lround(travelled)), 0, pageCount() - 1);
}

void ScrollView::SnapToPage(int index, bool animate) {
    index = std::clamp(index, 0, pageCount() - 1);
    snapTarget_ = PagePosition(index);
    velocity_ = {};
    snapping_ = animate;
    if (!animate) SetPosition(snapTarget_);
    if (index != page_) {
        // Stored before the callback, so a handler that snaps to the same page again doesn't set
        // off another call.
        page_ = index;
        onPageChanged(index);
    }
}

void ScrollView::StopMovement() {
    velocity_ = {};
    snapping_ = false;
}

void ScrollView::CheckContent() const {
    // ContentBoundsAt lays the content out against this view's rect, which is its real frame only
    // when it hangs directly below.
    ENGINE_ASSERT(!content || content->transform()->parent() == transform(),
                  "a ScrollView's content must be a direct child of the scroll view's object");
}

void ScrollView::OnBeginDrag(const PointerEventData& data) {
    if (!isActiveAndEnabled() || !content) return;
    CheckContent();
    dragging_ = true;
    snapping_ = false;
    velocity_ = {};
    // From the press point, so the content stays under the finger that moved it.
    dragStartPointer_ = data.pressPosition;
    dragStartContent_ = position();
    // Without this the first speed measured would include movement from before the drag.
    previousPosition_ = dragStartContent_;
    dragStartPage_ = page_;
}

void ScrollView::OnDrag(const PointerEventData& data) {
    if (!dragging_ || !content) return;
    const RectTransform* own = GetComponent<RectTransform>();
    float scale = own ? own->screenScale() : 1.0f;
    if (scale <= 0) return;
    // Pointer positions are pixels and the content moves in canvas units: at scale 2 and drag
    // speed 1, 100 pixels move it by 50. Working from the start of the drag keeps errors from
    // adding up.
    Vector2 moved = (data.position - dragStartPointer_) * (dragSpeed / scale);
    if (!horizontal) moved.x = 0;
    if (!vertical) moved.y = 0;
    Vector2 p = dragStartContent_ + moved;
    Vector2 offset = Overshoot(p);
    if (movementType == ScrollMovement::Clamped) p += offset;
    if (movementType == ScrollMovement::Elastic) {
        render::Rect view = ViewBounds();
        // The offset alone would put the content at its bound; taking the rubber part off leaves
        // it partly beyond. A pull of 100 too far in a view of 400 ends about 48 past the edge.
        if (offset.x != 0) p.x += offset.x - RubberDelta(offset.x, view.width);
        if (offset.y != 0) p.y += offset.y - RubberDelta(offset.y, view.height);
    }
    SetPosition(p);
}

void ScrollView::OnEndDrag(const PointerEventData&) {
    if (!dragging_) return;
    dragging_ = false;
    // Without paging the measured velocity is kept, and Glide carries on from it.
    if (!paging) return;
    int page = PageAt(position());
    float speed = pagesHorizontally() ? -velocity_.x : velocity_.y;  // towards later pages
    // Counted from the page where the drag began, so a flick turns one page however far the finger
    // went. SnapToPage clamps the result at both ends.
    if (std::fabs(speed) > flickSpeed) page = dragStartPage_ + (speed > 0 ? 1 : -1);
    SnapToPage(page, true);
}

void ScrollView::Update() {
    if (!content) return;
    CheckContent();
    float dt = engine::Time::unscaledDeltaTime();
    if (dt <= 0) return;
    Vector2 p = position();
    if (dragging_) {
        Vector2 measured = (p - previousPosition_) / dt;
        // Blends the samples so that one uneven frame doesn't decide the release speed: at 0.02
        // seconds a new one counts for a fifth, from 0.1 on it replaces the old.
        velocity_ = Vector2::Lerp(velocity_, measured, std::min(1.0f, dt * 10.0f));
    } else if (snapping_) {
        p = p + (snapTarget_ - p) * std::min(1.0f, dt * snapSpeed);
        // Each step covers only a share of what is left, so the last half unit is closed at once
        // to let the snap end.
        if (Vector2::Distance(p, snapTarget_) < 0.5f) {
            p = snapTarget_;
            snapping_ = false;
        }
        SetPosition(p);
    } else {
        Glide(dt);
    }
    // Read back rather than taken from p, because Glide moves the content itself.
    previousPosition_ = position();
}

void ScrollView::Glide(float dt) {
    Vector2 p = position();
    Vector2 offset = Overshoot(p);
    for (int axis = 0; axis < 2; ++axis) {
        float& speed = Axis(velocity_, axis);
        float& at = Axis(p, axis);
        // Chosen per axis: one can spring back while the other still coasts.
        if (movementType == ScrollMovement::Elastic && Axis(offset, axis) != 0) {
            at = SmoothDamp(at, at + Axis(offset, axis), speed, elasticity, dt);
            if (std::fabs(speed) < 1) speed = 0;
        } else if (inertia) {
            // The rate is the share of speed left after a second, whatever the frame rate: at
            // 0.25, a speed of 1000 is 500 after half a second.
            speed *= std::pow(decelerationRate, dt);
            if (std::fabs(speed) < 1) speed = 0;
            at += speed * dt;
        } else {
            speed = 0;
        }
    }
    if (movementType == ScrollMovement::Clamped) {
        // Measured again after the move, so the content stops at the edge within this frame, and
        // only the axis that hit it loses its speed.
        Vector2 back = Overshoot(p);
        p += back;
        if (back.x != 0) velocity_.x = 0;
        if (back.y != 0) velocity_.y = 0;
    }
    if (!(p == position())) SetPosition(p);
}

}  // namespace uikit
