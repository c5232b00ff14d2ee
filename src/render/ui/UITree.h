#pragma once

#include "engine/math/Vector2.h"
#include "render/DrawList2D.h"
#include "render/ui/LayoutRegistry.h"
#include "render/ui/RectTransform.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace uikit {

class Graphic;

// The walks the UI system makes over one canvas tree, in drawing order.
namespace UITree {

void Draw(engine::GameObject& root, render::DrawList2D& list);
// The last (topmost) graphic hit in the tree, or null.
Graphic* Raycast(engine::GameObject& root, engine::Vector2 screenPoint);
void ApplyLayout(engine::GameObject& root);
// The same, with the caller's lists for the order, kept from call to call.
void ApplyLayout(engine::GameObject& root, LayoutOrder& scratch);
// The layout of nodes already put in order (LayoutRegistry::OrderUnder); tells
// whether it moved any rect.
bool ApplyLayoutInOrder(const LayoutOrder& order);
// The first enabled component on the object or above it that is a PointerHandler
// taking presses (or drags).
engine::Component* FindHandler(engine::GameObject* from, bool drag);

}  // namespace UITree
}  // namespace uikit
