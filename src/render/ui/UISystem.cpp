/*
 * Runs the canvases of the one current system: lays them out, routes the mouse to handlers and
 * gathers the draw list. BeforeFixedSteps lays out first, so hits are tested against fresh rects,
 * then turns the button state into Press, Move and Release. These three share pointer_, which
 * holds a single gesture from press to release. OnRender lays out again and fills the draw list
 * when one is wanted. ApplyLayout does nothing while the UI is still, so calling it from both
 * places costs little.
 */
#include "render/ui/UISystem.h"

#include <algorithm>
#include <cassert>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Transform.h"
#include "render/ui/Canvas.h"
#include "render/ui/Graphic.h"
#include "render/ui/Screen.h"
#include "render/ui/UITree.h"

namespace uikit {
namespace {

UISystem* current = nullptr;

// Null when the handle holds nothing or the component is no PointerHandler, so callers test the
// result before each use.
PointerHandler* AsHandler(const engine::Handle<engine::Component>& handle) {
    return dynamic_cast<PointerHandler*>(handle.get());
}

// Two canvases on one object can both be roots, as the look upward starts at the parent.
bool IsRoot(const Canvas& canvas) {
    engine::Transform* parent = canvas.transform()->parent();
    return !parent || !parent->gameObject()->GetComponentInParent<Canvas>(true);
}

}  // namespace

engine::Vector2 ScreenSize() {
    if (current) return current->screenSize();
    return {static_cast<float>(engine::Input::screenWidth()), static_cast<float>(engine::Input::screenHeight())};
}

render::Rect SafeAreaRect() {
    if (current) return current->safeArea();
    engine::Vector2 size = ScreenSize();
    return {0, 0, size.x, size.y};
}

UISystem::UISystem() {
    assert(!current && "only one UISystem may exist at a time");
    current = this;
    if (engine::Engine* engine = engine::Engine::CurrentOrNull()) engine->AddSystem(*this);
}

UISystem::~UISystem() {
    if (engine::Engine* engine = engine::Engine::CurrentOrNull()) engine->RemoveSystem(*this);
    // With asserts compiled out a second system could have taken over current; the first must not
    // clear it then.
    if (current == this) current = nullptr;
}

UISystem* UISystem::Current() { return current; }

void UISystem::SetScreenSize(int width, int height) {
    // A zero or negative size is ignored and the last good one stays in force.
    if (width > 0 && height > 0) screenSize_ = engine::Vector2{static_cast<float>(width), static_cast<float>(height)};
}

engine::Vector2 UISystem::screenSize() const {
    if (screenSize_) return *screenSize_;
    return {static_cast<float>(engine::Input::screenWidth()), static_cast<float>(engine::Input::screenHeight())};
}

render::Rect UISystem::safeArea() const {
    engine::Vector2 size = screenSize();
    render::Rect screen{0, 0, size.x, size.y};
    // An inset reported larger than the screen would push the UI off it.
    return safeArea_ ? render::Rect::Intersection(*safeArea_, screen) : screen;
}

void UISystem::CollectRootCanvases(std::vector<Canvas*>& roots) const {
    roots.clear();
    for (Canvas* canvas : Canvas::All()) {
        if (canvas->alive() && canvas->isActiveAndEnabled() && IsRoot(*canvas)) roots.push_back(canvas);
    }
    // A stable insertion sort: a handful of canvases, and std::stable_sort would
    // allocate a buffer every call.
    for (size_t i = 1; i < roots.size(); ++i) {
        Canvas* moving = roots[i];
        size_t j = i;
        // The strict comparison stops at an equal order, so canvases that tie keep their order
        // from Canvas::All(). With 0, 2, 2 sorted and 1 moving, both 2s shift right and 1 lands
        // behind 0.
        for (; j > 0 && moving->sortOrder < roots[j - 1]->sortOrder; --j) roots[j] = roots[j - 1];
        roots[j] = moving;
    }
}

std::vector<Canvas*> UISystem::RootCanvases() const {
    std::vector<Canvas*> roots;
    CollectRootCanvases(roots);
    return roots;
}

void UISystem::ApplyLayout() {
    // Nothing in any tree lays anything out.
    if (LayoutRegistry::Count() == 0) return;
    // A still UI: the last layout moved nothing and nothing it read has changed since.
    if (layoutWatch_.Unchanged()) return;
    CollectRootCanvases(layoutRoots_);
    // Laying a tree out writes rects only, so the others' orders found up front stay true.
    layoutRootObjects_.clear();
    for (Canvas* canvas : layoutRoots_) {
        if (std::find(layoutRootObjects_.begin(), layoutRootObjects_.end(), canvas->gameObject()) ==
            layoutRootObjects_.end())
            layoutRootObjects_.push_back(canvas->gameObject());
    }
    LayoutRegistry::OrderUnderEach(layoutRootObjects_, layoutOrders_);
    bool moved = false;
    for (Canvas* canvas : layoutRoots_) {
        // The search can't miss, as the objects were taken from these same canvases; its index
        // also picks the order, since layoutOrders_ runs parallel to layoutRootObjects_.
        const auto root = std::find(layoutRootObjects_.begin(), layoutRootObjects_.end(), canvas->gameObject());
        // The call stands left of ||, so a tree is laid out even when an earlier one has already
        // moved.
        moved = UITree::ApplyLayoutInOrder(layoutOrders_[static_cast<size_t>(root - layoutRootObjects_.begin())]) ||
                moved;
    }
    // After a layout that moved something, the next one may move more (it settles over frames).
    if (moved) {
        layoutWatch_.Forget();
    } else {
        layoutWatch_.Capture(layoutOrders_);
    }
}

void UISystem::BuildDrawList() {
    ApplyLayout();
    drawList_.Clear();
    // Low sort orders go into the list first and higher ones after them; Raycast walks the same
    // roots backwards, so the canvas added last is hit first.
    for (Canvas* canvas : RootCanvases()) UITree::Draw(*canvas->gameObject(), drawList_);
}

Graphic* UISystem::Raycast(engine::Vector2 screenPoint) const {
    std::vector<Canvas*> roots = RootCanvases();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        if (Graphic* hit = UITree::Raycast(*(*it)->gameObject(), screenPoint)) return hit;
    }
    return nullptr;
}

float UISystem::threshold() const {
    if (dragThreshold > 0) return dragThreshold;
    engine::Vector2 size = screenSize();
    // On a 1080 by 1920 screen this gives 0.015 * 1080 = 16.2 pixels; on 480 by 320 it would be
    // 4.8, so the floor of 10 holds.
    return std::max(10.0f, 0.015f * std::min(size.x, size.y));
}

PointerEventData UISystem::EventAt(engine::Vector2 p) const {
    PointerEventData data;
    data.position = p;
    data.pressPosition = pointer_.pressPosition;
    // Measured from the last position, so Move must build its event before it stores the new one.
    // After the Move inside Release, the delta is zero.
    data.delta = p - pointer_.lastPosition;
    return data;
}

void UISystem::BeforeFixedSteps() {
    ApplyLayout();
    using engine::Input;
    bool down = Input::GetMouseButtonDown(0), up = Input::GetMouseButtonUp(0), held = Input::GetMouseButton(0);
    engine::Vector2 p = Input::mousePosition();
    if (down && up && held) {
        // Released and pressed again within one frame: finish the old press first.
        Release(p);
        Press(p);
        return;
    }
    // A tap that starts and ends within one frame has down and up but not held: it runs Press and
    // then Release, with no Move between them from here.
    if (down) Press(p);
    if (held && !down) Move(p);
    if (up) Release(p);
}

void UISystem::Press(engine::Vector2 p) {
    pointer_ = Pointer{};
    pointer_.active = true;
    pointer_.pressPosition = pointer_.lastPosition = p;
    Graphic* hit = Raycast(p);
    engine::GameObject* object = hit ? hit->gameObject() : nullptr;
    pointer_.press = UITree::FindHandler(object, false);
    pointer_.drag = UITree::FindHandler(object, true);
    // With no handler under the pointer the press isn't claimed. A drag handler alone is enough to
    // claim it, though only a press handler hears OnPointerDown.
    if (!pointer_.press && !pointer_.drag) return;
    engine::Input::ClaimPointer();
    if (PointerHandler* press = AsHandler(pointer_.press)) press->OnPointerDown(EventAt(p));
}

void UISystem::Move(engine::Vector2 p) {
    if (!pointer_.active) return;
    PointerEventData data = EventAt(p);
    pointer_.lastPosition = p;
    PointerHandler* drag = AsHandler(pointer_.drag);
    // Distance counts from where the press began, not from the last move, so a slow drag gets
    // there too. The move that crosses the threshold sends both OnBeginDrag and OnDrag.
    if (!pointer_.dragging && drag && (p - pointer_.pressPosition).magnitude() >= threshold()) {
        pointer_.dragging = true;
        drag->OnBeginDrag(data);
        // The drag takes the press: a button inside a scroll view must not click.
        if (pointer_.press.get() != pointer_.drag.get()) {
            if (PointerHandler* press = AsHandler(pointer_.press)) press->OnPointerUp(data);
            pointer_.press.Reset();
        }
    }
    if (pointer_.dragging && drag) drag->OnDrag(data);
    if (PointerHandler* press = AsHandler(pointer_.press)) {
        Graphic* hit = Raycast(p);
        data.overPressed = UITree::FindHandler(hit ? hit->gameObject() : nullptr, false) == pointer_.press.get();
        press->OnPointerMove(data);
    }
}

void UISystem::Release(engine::Vector2 p) {
    if (!pointer_.active) return;
    // Delivers the last stretch of travel first. It may itself start a drag, which takes the press
    // from a different handler and so prevents the click below.
    Move(p);
    PointerEventData data = EventAt(p);
    if (PointerHandler* press = AsHandler(pointer_.press)) {
        press->OnPointerUp(data);
        Graphic* hit = Raycast(p);
        engine::Component* under = UITree::FindHandler(hit ? hit->gameObject() : nullptr, false);
        // The handler may have been destroyed by its own OnPointerUp.
        if (under && under == pointer_.press.get()) press->OnPointerClick(data);
    }
    if (pointer_.dragging) {
        if (PointerHandler* drag = AsHandler(pointer_.drag)) drag->OnEndDrag(data);
    }
    pointer_ = Pointer{};
}

void UISystem::SetDrawListWanted(bool wanted) {
    drawListWanted_ = wanted;
    // A list kept from before would be handed on as if it were this frame's.
    if (!wanted) drawList_.Clear();
}

void UISystem::OnRender() {
    if (drawListWanted_) {
        BuildDrawList();
    } else {
        // Rects are kept up to date even when nobody wants the list.
        ApplyLayout();
    }
}

}  // namespace uikit
