#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "render/DrawList2D.h"
#include "render/ui/LayoutGroup.h"
#include "render/ui/LayoutRegistry.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace uikit {

class Canvas;
class RectTransform;

// What a layout of the UI trees read, kept after a layout that moved no rect. Such a
// layout found every rect where it would put it; while nothing it read has changed, a
// new one would move nothing either, in whatever order it went, so it can be left out.
// RectTransform's fields and the layout settings are plain fields with many writers,
// so their values are kept and compared; what has counters (the hierarchy, the
// registries of canvases, rects and layout components) is compared by its counter.
class LayoutWatch {
public:
    // After a layout that moved nothing: the roots it laid out (their objects, each
    // once) and the nodes it visited under each.
    void Capture(const std::vector<const engine::GameObject*>& rootObjects, const std::vector<LayoutOrder>& orders);
    // Whether a layout now would read all of it as it was captured.
    bool Unchanged() const;
    void Forget() { captured_ = false; }

private:
    struct Counters {
        uint64_t hierarchy = 0;
        uint64_t canvases = 0;
        uint64_t rects = 0;
        uint64_t layouts = 0;
        bool operator==(const Counters&) const = default;
    };
    struct CanvasState {
        const Canvas* canvas;
        bool alive;
        bool activeAndEnabled;
        int sortOrder;
        float scaleFactor;
    };
    // The fields a rect's placement in its parent is worked out from, compared bit for
    // bit, as the layout compares what it writes.
    struct RectFields {
        engine::Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        float visualScale;
        engine::Vector3 localScale;
        engine::Quaternion localRotation;
    };
    struct RectState {
        const RectTransform* rect;
        bool alive;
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
    static RectFields FieldsOf(const RectTransform& rect);
    static bool SameFields(const RectFields& kept, const RectTransform& now);
    static bool SameCanvas(const CanvasState& kept, const Canvas& now);
    static bool SameGroup(const GroupState& kept, const LayoutGroup& now);
    // Every canvas, for which of them are roots and the scale each gives its tree.
    void CaptureCanvases();
    // The rect and the ones above it that resolving it reads, up to a canvas.
    void WatchChain(const RectTransform* rect);
    void WatchGroup(const LayoutGroup& group);
    void WatchRect(const RectTransform& rect);
    bool CanvasesUnchanged() const;
    bool RectsUnchanged() const;
    bool GroupsUnchanged() const;

    bool captured_ = false;
    Counters counters_;
    engine::Vector2 screen_;
    render::Rect safeArea_;
    std::vector<const engine::GameObject*> rootObjects_;
    std::vector<LayoutRegistry::EntryState> entries_;
    mutable std::vector<LayoutRegistry::EntryState> entriesNow_;
    std::vector<CanvasState> canvases_;
    std::vector<RectState> rects_;
    std::vector<GroupState> groups_;
    std::vector<ChildState> children_;
};

}  // namespace uikit
