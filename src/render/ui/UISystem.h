#pragma once

#include <optional>
#include <vector>

#include "engine/EngineSystem.h"
#include "engine/Handle.h"
#include "engine/math/Vector2.h"
#include "render/DrawList2D.h"
#include "render/ui/LayoutRegistry.h"
#include "render/ui/LayoutWatch.h"
#include "render/ui/PointerEvents.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace uikit {

class Canvas;
class Graphic;
struct ResolvedRect;

// Runs the UI each frame. Early (BeforeFixedSteps: after the platform's events,
// before any Update reads gestures) it lays the trees out, hit-tests the pointer
// front to back and sends press, move, release, click and drag to the element
// under it, claiming the pointer from the game when that element takes presses or
// drags. After LateUpdate it lays out again and fills the draw list the app hands
// to the renderer as the frame's overlay (or only lays out when no draw list is
// wanted). Later siblings and higher canvas sort orders are on top. Adds itself to
// the running engine and removes itself again.
class UISystem final : public engine::EngineSystem {
public:
    UISystem();
    ~UISystem() override;
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    static UISystem* Current();

    // Drawable pixels; unset, the size the platform gave engine::Input.
    void SetScreenSize(int width, int height);
    engine::Vector2 screenSize() const;
    // Screen pixels; unset, the whole screen (the desktop has no insets).
    void SetSafeArea(std::optional<render::Rect> safeArea) { safeArea_ = safeArea; }
    render::Rect safeArea() const;
    // Pointer travel (pixels) that turns a press into a drag; 0 chooses one from the screen size.
    float dragThreshold = 0;

    const render::DrawList2D& drawList() const { return drawList_; }
    // Off when the back end draws nothing (a headless run): the frame then only lays
    // the trees out, so rects, texts and hit tests stay as they would be, and the
    // draw list stays empty. On by default.
    void SetDrawListWanted(bool wanted);
    bool drawListWanted() const { return drawListWanted_; }

    // The topmost graphic that takes the pointer at a screen point, or null.
    Graphic* Raycast(engine::Vector2 screenPoint) const;
    // Root canvases in drawing order.
    std::vector<Canvas*> RootCanvases() const;
    // Safe areas and layout groups of every active tree.
    void ApplyLayout();
    // Lays out and fills the draw list now, wanted or not (the frame does it in
    // OnRender while the draw list is wanted).
    void BuildDrawList();

    void BeforeFixedSteps() override;
    void OnRender() override;

private:
    struct Pointer {
        bool active = false;
        bool dragging = false;
        engine::Vector2 pressPosition;
        engine::Vector2 lastPosition;
        engine::Handle<engine::Component> press;
        engine::Handle<engine::Component> drag;
    };

    void Press(engine::Vector2 p);
    void Move(engine::Vector2 p);
    void Release(engine::Vector2 p);
    PointerEventData EventAt(engine::Vector2 p) const;
    float threshold() const;
    void CollectRootCanvases(std::vector<Canvas*>& roots) const;

    render::DrawList2D drawList_;
    // Kept across frames so the layout twice a frame allocates nothing.
    std::vector<Canvas*> layoutRoots_;
    // Their objects, each once (a second canvas on a root's object lays it out again).
    std::vector<const engine::GameObject*> layoutRootObjects_;
    std::vector<LayoutOrder> layoutOrders_;
    LayoutWatch layoutWatch_;
    std::optional<engine::Vector2> screenSize_;
    std::optional<render::Rect> safeArea_;
    Pointer pointer_;
    bool drawListWanted_ = true;
};

}  // namespace uikit
