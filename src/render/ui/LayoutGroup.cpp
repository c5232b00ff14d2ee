/*
 * Places a group's children in a row or column and reports whether anything moved. Apply first
 * measures each child along the row and across it, then, with fitContent, resizes the group
 * itself, and last sets each child's rect from a running cursor. Both directions share this code
 * through main and cross values picked by vertical_. A group is listed in LayoutRegistry for its
 * whole life.
 */
#include "render/ui/LayoutGroup.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "render/ui/LayoutRegistry.h"
#include "render/ui/RectPlacement.h"
#include "render/ui/RectTransform.h"

namespace uikit {
namespace {

// 0 for the start (left, top), 0.5 the middle, 1 the end (right, bottom).
float HorizontalShare(ChildAlignment a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
// Relies on the enum running row by row: MiddleRight is 5, so 5 / 3 = 1 gives 0.5 down and 5 % 3 =
// 2 gives 1 across.
float VerticalShare(ChildAlignment a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

// Children left out here take neither room nor a gap.
std::vector<RectTransform*> LaidOutChildren(engine::Transform* parent) {
    std::vector<RectTransform*> children;
    for (int i = 0; i < parent->childCount(); ++i) {
        engine::GameObject* child = parent->GetChild(i)->gameObject();
        if (!child->activeSelf()) continue;
        if (auto* rect = child->GetComponent<RectTransform>()) children.push_back(rect);
    }
    return children;
}

// Compares bits before and after, so setting a rect to where it already was does not count as a
// move.
bool MoveTo(RectTransform& child, const render::Rect& target, const render::Rect& parentRect) {
    RectPlacement before = RectPlacement::Of(child);
    child.SetRectInParent(target, parentRect);
    return !before.SameBits(RectPlacement::Of(child));
}

}  // namespace

LayoutGroup::LayoutGroup(bool vertical) : vertical_(vertical) { LayoutRegistry::Add(*this); }
LayoutGroup::~LayoutGroup() { LayoutRegistry::Remove(*this); }

bool LayoutGroup::Apply() {
    RectTransform* own = GetComponent<RectTransform>();
    if (!own) return false;
    bool moved = false;
    std::vector<RectTransform*> children = LaidOutChildren(transform());
    bool controlMain = vertical_ ? controlChildHeight : controlChildWidth;
    bool controlCross = vertical_ ? controlChildWidth : controlChildHeight;
    // "Main" runs along the row (down, or right); "cross" across it.
    float padStart = vertical_ ? padding.top : padding.left, padEnd = vertical_ ? padding.bottom : padding.right;
    float padCrossStart = vertical_ ? padding.left : padding.top;
    float padCrossEnd = vertical_ ? padding.right : padding.bottom;
    float mainShare = vertical_ ? VerticalShare(childAlignment) : HorizontalShare(childAlignment);
    float crossShare = vertical_ ? HorizontalShare(childAlignment) : VerticalShare(childAlignment);

    render::Rect box = own->rect();
    // The size is unsigned, so subtracting 1 from an empty list would wrap to a huge number.
    float gaps = children.empty() ? 0.0f : spacing * static_cast<float>(children.size() - 1);
    float innerMain = (vertical_ ? box.height : box.width) - padStart - padEnd;
    float innerCross = (vertical_ ? box.width : box.height) - padCrossStart - padCrossEnd;

    std::vector<engine::Vector2> sizes;  // (main, cross) per child
    float total = gaps;
    for (RectTransform* child : children) {
        // Measured against the group's rect before fitContent changes it.
        render::Rect r = child->LocalRectIn(box);
        float m = vertical_ ? r.height : r.width;
        // With 300 of room, spacing 10 and three children, the gaps take 20 and each child gets
        // 93.3. Gaps wider than the room give 0, not a negative size. With fitContent the children
        // keep their size, since the room is derived from them.
        if (controlMain && !fitContent) m = std::max(0.0f, (innerMain - gaps) / static_cast<float>(children.size()));
        float c = controlCross ? innerCross : (vertical_ ? r.width : r.height);
        sizes.push_back({m, c});
        total += m;
    }

    if (fitContent) {
        float length = total + padStart + padEnd;
        float& grow = vertical_ ? own->sizeDelta.y : own->sizeDelta.x;
        RectPlacement before = RectPlacement::Of(*own);
        // Adds the difference instead of assigning the length: content of 250 in a box of 200 adds
        // 50.
        grow += length - (vertical_ ? box.height : box.width);
        moved = !before.SameBits(RectPlacement::Of(*own));
        // Read again because resizing can shift the edges the children are placed from. With
        // innerMain equal to total no room is left over, so alignment along the row has no effect.
        box = own->rect();
        innerMain = total;
    }

    // With 200 of room and 120 of content, a share of 0.5 starts 40 past the padding. Content
    // larger than the room makes this negative, so a centred row overflows at both ends.
    float cursor = padStart + (innerMain - total) * mainShare;
    for (size_t i = 0; i < children.size(); ++i) {
        float m = sizes[i].x, c = sizes[i].y;
        float crossOffset = padCrossStart + (innerCross - c) * crossShare;
        // A rect's y is its bottom edge, so a column counts down from yMax and also subtracts the
        // child's height.
        render::Rect target = vertical_ ? render::Rect{box.x + crossOffset, box.yMax() - cursor - m, c, m}
                                        : render::Rect{box.x + cursor, box.yMax() - crossOffset - c, m, c};
        // MoveTo stands first so that it runs for every child; the other way round, || would skip
        // it after the first move.
        moved = MoveTo(*children[i], target, box) || moved;
        cursor += m + spacing;
    }
    return moved;
}

}  // namespace uikit
