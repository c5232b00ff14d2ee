#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vector2.h"
#include "render/DrawList2D.h"
#include "render/ui/Canvas.h"
#include "render/ui/LayoutGroup.h"
#include "render/ui/LayoutRegistry.h"

namespace engine {
class Transform;
}  // namespace engine

namespace uikit {

class RectTransform;

// What a layout of the UI trees read, kept after a layout that moved no rect. Such a
// layout found every rect where it would put it; while nothing it read has changed, a
// new one would move nothing either, in whatever order it went, so it can be left out.
// RectTransform's fields and the layout settings are plain fields with many writers,
// so their values are kept and compared; what has counters or stamps (the registries
// of canvases, rects and layout components; where a node's transform hangs) is
// compared by those. The check runs twice a frame over objects nothing else touches then, so it
// reads as few of them as it can.
class LayoutWatch {
public:
    // After a layout that moved nothing: the nodes it visited under each root.
    void Capture(const std::vector<LayoutOrder>& orders);
    // Whether a layout now would read all of it as it was captured.
    bool Unchanged() const;
    void Forget() { captured_ = false; }

private:
    struct Counters {
        uint64_t canvases = 0;
        uint64_t rects = 0;
        uint64_t layouts = 0;
        bool operator==(const Counters&) const = default;
    };
    // Whether a canvas is a root matters only to the nodes under it, whose world
    // stamps show any change of where it hangs. Its scale is kept as what it is made
    // from: with the screen watched too, the same settings give the same scale, and
    // comparing them skips working it out twice a frame.
    struct CanvasState {
        const Canvas* canvas;
        bool alive;
        bool activeAndEnabled;
        int sortOrder;
        CanvasScaleMode scaleMode;
        engine::Vector2 referenceResolution;
        float matchWidthOrHeight;
        float constantScaleFactor;
    };
    // What placing a rect inside its parent reads, and its press feedback scale where
    // the layout maps the rect to the screen. The transforms' own scales and turns
    // above a node show in the node's world stamp.
    struct RectFields {
        engine::Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        float visualScale;
    };
    struct RectState {
        const RectTransform* rect;
        bool alive;
        bool pose;
        RectFields fields;
    };
    struct GroupState {
        const LayoutGroup* group;
        Padding padding;
        float spacing;
        ChildAlignment childAlignment;
        bool controlChildWidth, controlChildHeight, fitContent;
        size_t firstChild, childCount;
    };
    // A child's own rect, if any, is among the watched rects.
    struct ChildState {
        const engine::Transform* child;
        bool activeSelf;
    };

    static Counters CountersNow();
    static RectState StateOf(const RectTransform& rect, bool pose);
    static bool SameRect(const RectState& kept);
    static bool SameCanvas(const CanvasState& kept, const Canvas& now);
    static bool SameGroup(const GroupState& kept, const LayoutGroup& now);
    void CaptureCanvases();
    void WatchNode(const LayoutNode& node);
    // The rect and those above it that resolving it reads, up to a canvas (whose
    // scale is watched with the canvases) or to a parent without a rect (the screen).
    void WatchResolve(const RectTransform* rect, bool pose);
    void WatchGroup(const LayoutGroup& group);
    bool CanvasesUnchanged() const;
    bool RectsUnchanged() const;
    bool GroupsUnchanged() const;

    bool captured_ = false;
    Counters counters_;
    engine::Vector2 screen_;
    render::Rect safeArea_;
    std::vector<LayoutRegistry::EntryState> entries_;
    std::vector<CanvasState> canvases_;
    std::vector<RectState> rects_;
    std::vector<GroupState> groups_;
    std::vector<ChildState> children_;
};

}  // namespace uikit
