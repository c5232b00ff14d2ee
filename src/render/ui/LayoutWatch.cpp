#include "render/ui/LayoutWatch.h"

#include <bit>
#include <cstdint>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "render/ui/Canvas.h"
#include "render/ui/RectTransform.h"
#include "render/ui/Screen.h"

namespace uikit {
namespace {

bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool SameBits(engine::Vector2 a, engine::Vector2 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y); }
bool SameBits(const engine::Vector3& a, const engine::Vector3& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
bool SameBits(const engine::Quaternion& a, const engine::Quaternion& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w);
}
bool SameBits(const render::Rect& a, const render::Rect& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.width, b.width) && SameBits(a.height, b.height);
}
bool SameBits(const Padding& a, const Padding& b) {
    return SameBits(a.left, b.left) && SameBits(a.right, b.right) && SameBits(a.top, b.top) &&
           SameBits(a.bottom, b.bottom);
}

}  // namespace

LayoutWatch::Counters LayoutWatch::CountersNow() {
    return {engine::Transform::HierarchyChangeCount(), Canvas::RegistryChangeCount(),
            RectTransform::ExistenceChangeCount(), LayoutRegistry::ChangeCount()};
}

LayoutWatch::RectFields LayoutWatch::FieldsOf(const RectTransform& rect) {
    const engine::Transform& t = *rect.transform();
    return {rect.anchorMin, rect.anchorMax, rect.pivot,        rect.sizeDelta,
            rect.anchoredPosition, rect.visualScale, t.localScale(), t.localRotation()};
}

// Field by field in place: a copy of them all to compare as one block costs more than
// the comparison, for a check made twice a frame.
bool LayoutWatch::SameFields(const RectFields& kept, const RectTransform& now) {
    const engine::Transform& t = *now.transform();
    return SameBits(kept.anchorMin, now.anchorMin) && SameBits(kept.anchorMax, now.anchorMax) &&
           SameBits(kept.pivot, now.pivot) && SameBits(kept.sizeDelta, now.sizeDelta) &&
           SameBits(kept.anchoredPosition, now.anchoredPosition) && SameBits(kept.visualScale, now.visualScale) &&
           SameBits(kept.localScale, t.localScale()) && SameBits(kept.localRotation, t.localRotation());
}

void LayoutWatch::Capture(const std::vector<const engine::GameObject*>& rootObjects,
                          const std::vector<LayoutOrder>& orders) {
    counters_ = CountersNow();
    screen_ = ScreenSize();
    safeArea_ = SafeAreaRect();
    rootObjects_ = rootObjects;
    LayoutRegistry::Survey(rootObjects_, entries_);
    CaptureCanvases();
    rects_.clear();
    groups_.clear();
    children_.clear();
    for (const LayoutOrder& order : orders) {
        for (const LayoutNode& node : order.parentsFirst) {
            WatchChain(node.object->GetComponent<RectTransform>());
            if (node.layoutGroup) WatchGroup(*node.layoutGroup);
        }
    }
    captured_ = true;
}

void LayoutWatch::CaptureCanvases() {
    canvases_.clear();
    for (const Canvas* canvas : Canvas::All()) {
        canvases_.push_back(
            {canvas, canvas->alive(), canvas->isActiveAndEnabled(), canvas->sortOrder, canvas->scaleFactor()});
    }
}

// Mirrors RectTransform::Resolve: a rect on a canvas starts again from the canvas's
// frame, and one whose parent has no rect from the screen.
void LayoutWatch::WatchChain(const RectTransform* rect) {
    for (; rect; rect = rect->parentRectTransform()) {
        WatchRect(*rect);
        if (rect->GetComponent<Canvas>()) return;
    }
}

void LayoutWatch::WatchRect(const RectTransform& rect) { rects_.push_back({&rect, rect.alive(), FieldsOf(rect)}); }

void LayoutWatch::WatchGroup(const LayoutGroup& group) {
    const engine::Transform* t = group.transform();
    groups_.push_back({&group, group.padding, group.spacing, group.childAlignment, group.controlChildWidth,
                       group.controlChildHeight, group.fitContent, children_.size(),
                       static_cast<size_t>(t->childCount())});
    for (int i = 0; i < t->childCount(); ++i) {
        const engine::Transform* child = t->GetChild(i);
        children_.push_back({child, child->gameObject()->activeSelf()});
        if (const auto* rect = child->gameObject()->GetComponent<RectTransform>()) WatchRect(*rect);
    }
}

// The counters first: while they hold, every object, rect and component kept here
// still exists, so the rest can be read through the kept pointers.
bool LayoutWatch::Unchanged() const {
    if (!captured_ || !(CountersNow() == counters_)) return false;
    if (!SameBits(ScreenSize(), screen_) || !SameBits(SafeAreaRect(), safeArea_)) return false;
    if (!CanvasesUnchanged()) return false;
    LayoutRegistry::Survey(rootObjects_, entriesNow_);
    if (entriesNow_ != entries_) return false;
    return RectsUnchanged() && GroupsUnchanged();
}

bool LayoutWatch::SameCanvas(const CanvasState& kept, const Canvas& now) {
    return kept.canvas == &now && kept.alive == now.alive() && kept.activeAndEnabled == now.isActiveAndEnabled() &&
           kept.sortOrder == now.sortOrder && SameBits(kept.scaleFactor, now.scaleFactor());
}

bool LayoutWatch::CanvasesUnchanged() const {
    const std::vector<Canvas*>& all = Canvas::All();
    if (all.size() != canvases_.size()) return false;
    for (size_t i = 0; i < all.size(); ++i) {
        if (!SameCanvas(canvases_[i], *all[i])) return false;
    }
    return true;
}

bool LayoutWatch::RectsUnchanged() const {
    for (const RectState& kept : rects_) {
        if (kept.alive != kept.rect->alive() || !SameFields(kept.fields, *kept.rect)) return false;
    }
    return true;
}

bool LayoutWatch::SameGroup(const GroupState& kept, const LayoutGroup& now) {
    return SameBits(kept.padding, now.padding) && SameBits(kept.spacing, now.spacing) &&
           kept.childAlignment == now.childAlignment && kept.controlChildWidth == now.controlChildWidth &&
           kept.controlChildHeight == now.controlChildHeight && kept.fitContent == now.fitContent;
}

// Siblings can be reordered without any counter showing it, so the children are compared one by one.
bool LayoutWatch::GroupsUnchanged() const {
    for (const GroupState& kept : groups_) {
        if (!SameGroup(kept, *kept.group)) return false;
        const engine::Transform* t = kept.group->transform();
        if (static_cast<size_t>(t->childCount()) != kept.childCount) return false;
        for (size_t i = 0; i < kept.childCount; ++i) {
            const ChildState& child = children_[kept.firstChild + i];
            if (t->GetChild(static_cast<int>(i)) != child.child ||
                child.child->gameObject()->activeSelf() != child.activeSelf)
                return false;
        }
    }
    return true;
}

}  // namespace uikit
