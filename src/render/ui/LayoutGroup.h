#pragma once

#include "engine/Component.h"

namespace uikit {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

enum class ChildAlignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// Places the active direct children with a RectTransform one after another, in
// sibling order (top to bottom, or left to right). Controlling a child's size along
// the row means sharing the room equally; across it, filling the row. With
// fitContent the group's own rect grows or shrinks along the row to hold them all
// (scroll view content). The UI system applies layouts before input and drawing.
class LayoutGroup : public engine::Component {
public:
    Padding padding;
    float spacing = 0;
    ChildAlignment childAlignment = ChildAlignment::UpperLeft;
    bool controlChildWidth = false;
    bool controlChildHeight = false;
    bool fitContent = false;

    ~LayoutGroup() override;

    // Whether any rect moved: a bit of a child's placement, or of the group's own size, changed.
    bool Apply();

protected:
    explicit LayoutGroup(bool vertical);

private:
    bool vertical_;
};

class VerticalLayout final : public LayoutGroup {
public:
    VerticalLayout() : LayoutGroup(true) {}
};

class HorizontalLayout final : public LayoutGroup {
public:
    HorizontalLayout() : LayoutGroup(false) {}
};

}  // namespace uikit
