#pragma once

#include "engine/math/Vector2.h"

namespace uikit {

struct PointerEventData {
    engine::Vector2 position;       // screen pixels
    engine::Vector2 pressPosition;  // where the press began
    engine::Vector2 delta;          // since the previous event, screen pixels
    // While held: whether the pointer is still over the pressed element.
    bool overPressed = false;
};

// Implemented by components that take the pointer. The UI system finds the first
// handler on the hit graphic's object or above it. A press handler gets down, moves,
// up and (released over it) click; a drag handler gets the drag once the pointer
// has moved past the threshold, which takes the press from a press handler below it.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;

    virtual bool HandlesPress() const { return false; }
    virtual bool HandlesDrag() const { return false; }

    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerMove(const PointerEventData&) {}
    // Also sent when a drag took the press away (then no click follows).
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
};

}  // namespace uikit
