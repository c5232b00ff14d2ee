#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Handle.h"
#include "engine/math/Vector2.h"
#include "render/ui/PointerEvents.h"
#include "render/ui/RectTransform.h"

namespace uikit {

enum class ScrollMovement { Unrestricted, Elastic, Clamped };

// A viewport (this object's rect, clipped) over a content rect that the pointer
// drags. Released, the content glides on (inertia) and, when elastic, springs back
// inside its bounds; with paging it settles on the nearest page, or the next one
// after a flick. Positions are the content's anchoredPosition, in canvas units.
// Runs on unscaled time, so it scrolls in a paused game.
class ScrollView final : public engine::Component, public PointerHandler {
public:
    engine::Handle<RectTransform> content;  // a direct child of this object
    bool horizontal = false;
    bool vertical = true;
    float dragSpeed = 1.0f;  // content travel per pointer travel
    ScrollMovement movementType = ScrollMovement::Elastic;
    float elasticity = 0.1f;  // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed kept after one second
    bool paging = false;
    engine::Vector2 pageSize;        // zero: the viewport's size
    float snapSpeed = 14.0f;         // per second, the share of the way covered is about this times dt
    float flickSpeed = 400.0f;       // canvas units per second that turn a page on release
    engine::Event<void(int)> onPageChanged;

    engine::Vector2 velocity() const { return velocity_; }
    bool isDragging() const { return dragging_; }
    bool isSnapping() const { return snapping_; }
    int currentPage() const { return page_; }
    int pageCount() const;
    // Clamped to the pages there are; onPageChanged runs if the page changes.
    void SnapToPage(int index, bool animate = true);
    void StopMovement();

    bool HandlesDrag() const override { return true; }
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void CheckContent() const;
    render::Rect ViewBounds() const;
    render::Rect ContentBoundsAt(engine::Vector2 position) const;
    // What must be added to a content position to bring the content back in bounds.
    engine::Vector2 Overshoot(engine::Vector2 position) const;
    engine::Vector2 PagePosition(int index) const;
    int PageAt(engine::Vector2 position) const;
    engine::Vector2 PageStep() const;
    bool pagesHorizontally() const { return horizontal; }
    engine::Vector2 position() const;
    void SetPosition(engine::Vector2 position);
    void Glide(float dt);

    bool dragging_ = false;
    bool snapping_ = false;
    engine::Vector2 dragStartPointer_;
    engine::Vector2 dragStartContent_;
    int dragStartPage_ = 0;
    engine::Vector2 velocity_;
    engine::Vector2 previousPosition_;
    engine::Vector2 snapTarget_;
    int page_ = 0;
};

}  // namespace uikit
