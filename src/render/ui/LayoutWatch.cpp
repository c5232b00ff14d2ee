/*
 * Remembers what a layout pass read and tells whether all of it is still the same, bit for bit.
 * Capture stores the global counters, the screen, the canvases, the registry's survey, and the
 * rects, groups and children behind each layout node. Unchanged reads the same values again and
 * stops at the first difference. The snapshot holds raw pointers, so the order of the checks in
 * Unchanged matters. Anything new that a layout reads has to be both captured and compared here.
 */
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

// Unlike ==, this finds a NaN equal to itself, so such a field does not look changed on each
// check; 0 and -0 count as different.
bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool SameBits(engine::Vector2 a, engine::Vector2 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y); }
bool SameBits(const render::Rect& a, const render::Rect& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.width, b.width) && SameBits(a.height, b.height);
}
bool SameBits(const Padding& a, const Padding& b) {
    return SameBits(a.left, b.left) && SameBits(a.right, b.right) && SameBits(a.top, b.top) &&
           SameBits(a.bottom, b.bottom);
}

}  // namespace

LayoutWatch::Counters LayoutWatch::CountersNow() {
    return {Canvas::RegistryChangeCount(), RectTransform::ExistenceChangeCount(), LayoutRegistry::ChangeCount()};
}

// Without pose the scale is stored as a plain 1, which SameRect then leaves out of the comparison.
LayoutWatch::RectState LayoutWatch::StateOf(const RectTransform& rect, bool pose) {
    return {&rect, rect.alive(), pose,
            {rect.anchorMin, rect.anchorMax, rect.pivot, rect.sizeDelta, rect.anchoredPosition,
             pose ? rect.visualScale : 1.0f}};
}

// Follows the kept pointer, so it may run only after the counters have matched. A changed
// visualScale counts only for rects kept with pose, so scaling a group's child does not by itself
// ask for a new layout.
bool LayoutWatch::SameRect(const RectState& kept) {
    const RectTransform& now = *kept.rect;
    const RectFields& f = kept.fields;
    return kept.alive == now.alive() && SameBits(f.anchorMin, now.anchorMin) && SameBits(f.anchorMax, now.anchorMax) &&
           SameBits(f.pivot, now.pivot) && SameBits(f.sizeDelta, now.sizeDelta) &&
           SameBits(f.anchoredPosition, now.anchoredPosition) &&
           (!kept.pose || SameBits(f.visualScale, now.visualScale));
}

void LayoutWatch::Capture(const std::vector<LayoutOrder>& orders) {
    counters_ = CountersNow();
    screen_ = ScreenSize();
    safeArea_ = SafeAreaRect();
    LayoutRegistry::Survey(entries_);
    CaptureCanvases();
    // These three are cleared together: groups_ refers to ranges of children_ by index.
    rects_.clear();
    groups_.clear();
    children_.clear();
    for (const LayoutOrder& order : orders) {
        // parentsFirst is enough, as childrenFirst holds the same nodes in another order.
        for (const LayoutNode& node : order.parentsFirst) WatchNode(node);
    }
    captured_ = true;
}

void LayoutWatch::CaptureCanvases() {
    canvases_.clear();
    // Kept in the order of Canvas::All() and compared by index, so a mere change of order counts
    // as a change.
    for (const Canvas* canvas : Canvas::All()) {
        canvases_.push_back({canvas, canvas->alive(), canvas->isActiveAndEnabled(), canvas->sortOrder,
                             canvas->scaleMode, canvas->referenceResolution, canvas->matchWidthOrHeight,
                             canvas->constantScaleFactor});
    }
}

// A safe area reads its own placement and maps its parent to the screen; a layout
// group reads its own size and its children's placements.
void LayoutWatch::WatchNode(const LayoutNode& node) {
    const RectTransform* own = node.object->GetComponent<RectTransform>();
    // A LayoutGroup without a RectTransform does nothing in Apply, so there is nothing to watch
    // for it.
    if (!own) return;
    if (node.safeArea) {
        rects_.push_back(StateOf(*own, false));
        // Pose is kept from the parent upwards, because the mapping to the screen depends on the
        // scale of those rects.
        WatchResolve(own->parentRectTransform(), true);
    }
    if (node.layoutGroup) {
        WatchResolve(own, false);
        WatchGroup(*node.layoutGroup);
    }
}

// Records the rect and those above it, stopping before the one that carries a Canvas; canvas
// settings are compared separately. A null rect records nothing. Rects shared by several nodes are
// stored more than once, which costs only a repeated comparison.
void LayoutWatch::WatchResolve(const RectTransform* rect, bool pose) {
    for (; rect && !rect->GetComponent<Canvas>(); rect = rect->parentRectTransform()) {
        rects_.push_back(StateOf(*rect, pose));
    }
}

void LayoutWatch::WatchGroup(const LayoutGroup& group) {
    const engine::Transform* t = group.transform();
    // children_.size() is taken before this group's children are added, so it is the index of its
    // first one. If the first group has three children, they fill 0 to 2 and the next group starts
    // at 3.
    groups_.push_back({&group, group.padding, group.spacing, group.childAlignment, group.controlChildWidth,
                       group.controlChildHeight, group.fitContent, children_.size(),
                       static_cast<size_t>(t->childCount())});
    for (int i = 0; i < t->childCount(); ++i) {
        const engine::Transform* child = t->GetChild(i);
        // Inactive children and those without a RectTransform are kept too: switching one on, or
        // moving it among its siblings, has to show.
        children_.push_back({child, child->gameObject()->activeSelf()});
        if (const auto* rect = child->gameObject()->GetComponent<RectTransform>()) {
            rects_.push_back(StateOf(*rect, false));
        }
    }
}

// The counters first: while they hold, every rect and component kept here still
// exists, so the rest can be read through the kept pointers.
bool LayoutWatch::Unchanged() const {
    if (!captured_ || !(CountersNow() == counters_)) return false;
    if (!SameBits(ScreenSize(), screen_) || !SameBits(SafeAreaRect(), safeArea_)) return false;
    if (!CanvasesUnchanged()) return false;
    // Catches layout components that were enabled, disabled or destroyed, and objects that were
    // switched on or off or given another parent.
    if (!LayoutRegistry::SurveyMatches(entries_)) return false;
    return RectsUnchanged() && GroupsUnchanged();
}

bool LayoutWatch::SameCanvas(const CanvasState& kept, const Canvas& now) {
    return kept.canvas == &now && kept.alive == now.alive() && kept.activeAndEnabled == now.isActiveAndEnabled() &&
           kept.sortOrder == now.sortOrder && kept.scaleMode == now.scaleMode &&
           SameBits(kept.referenceResolution, now.referenceResolution) &&
           SameBits(kept.matchWidthOrHeight, now.matchWidthOrHeight) &&
           SameBits(kept.constantScaleFactor, now.constantScaleFactor);
}

bool LayoutWatch::CanvasesUnchanged() const {
    const std::vector<Canvas*>& all = Canvas::All();
    // Equal sizes are needed before the loop, which uses one index for both lists.
    if (all.size() != canvases_.size()) return false;
    for (size_t i = 0; i < all.size(); ++i) {
        if (!SameCanvas(canvases_[i], *all[i])) return false;
    }
    return true;
}

bool LayoutWatch::RectsUnchanged() const {
    for (const RectState& kept : rects_) {
        if (!SameRect(kept)) return false;
    }
    return true;
}

// The group's direction is not compared, since it is set only in the constructor.
bool LayoutWatch::SameGroup(const GroupState& kept, const LayoutGroup& now) {
    return SameBits(kept.padding, now.padding) && SameBits(kept.spacing, now.spacing) &&
           kept.childAlignment == now.childAlignment && kept.controlChildWidth == now.controlChildWidth &&
           kept.controlChildHeight == now.controlChildHeight && kept.fitContent == now.fitContent;
}

// Children can come, go or change places without any stamp of the group's showing
// it, so they are compared one by one; a kept pointer is followed only once it is
// found among the children again.
bool LayoutWatch::GroupsUnchanged() const {
    for (const GroupState& kept : groups_) {
        if (!SameGroup(kept, *kept.group)) return false;
        const engine::Transform* t = kept.group->transform();
        // Checked first so that each index below is valid for GetChild.
        if (static_cast<size_t>(t->childCount()) != kept.childCount) return false;
        for (size_t i = 0; i < kept.childCount; ++i) {
            const ChildState& child = children_[kept.firstChild + i];
            // Swapping two siblings leaves the count alone but fails here at the first of them.
            // The pointer test must stay on the left of ||, as the right side follows the kept
            // child.
            if (t->GetChild(static_cast<int>(i)) != child.child ||
                child.child->gameObject()->activeSelf() != child.activeSelf)
                return false;
        }
    }
    return true;
}

}  // namespace uikit
