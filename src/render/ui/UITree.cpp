#include "render/ui/UITree.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "render/ui/Graphic.h"
#include "render/ui/LayoutGroup.h"
#include "render/ui/PointerEvents.h"
#include "render/ui/RectMask.h"
#include "render/ui/SafeArea.h"
#include "render/ui/UIGroup.h"

namespace uikit::UITree {
namespace {

using engine::GameObject;

bool Masks(const GameObject& object) {
    const RectMask* mask = object.GetComponent<RectMask>();
    return mask && mask->enabled();
}

ResolvedRect ResolveChild(const GameObject& object, const ResolvedRect& parent) {
    const RectTransform* rect = object.GetComponent<RectTransform>();
    return rect ? rect->ResolveUnder(parent) : parent;
}

// Most objects carry no group and no graphic; one lookup answers for those without
// building a list of them.
float GroupAlpha(const GameObject& object) {
    float alpha = 1.0f;
    if (!object.GetComponent<UIGroup>()) return alpha;
    for (const UIGroup* g : object.GetComponents<UIGroup>()) {
        if (g->enabled()) alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    }
    return alpha;
}


template <class F>
void ForEachGraphic(const GameObject& object, F&& visit) {
    if (!object.GetComponent<Graphic>()) return;
    for (Graphic* graphic : object.GetComponents<Graphic>()) visit(*graphic);
}

template <class F>
void ForEachChild(const GameObject& object, F&& visit) {
    engine::Transform* t = object.transform();
    for (int i = 0; i < t->childCount(); ++i) visit(*t->GetChild(i)->gameObject());
}

void DrawObject(GameObject& object, const ResolvedRect& parent, float parentAlpha, render::DrawList2D& list) {
    if (!object.activeSelf()) return;
    float alpha = parentAlpha * GroupAlpha(object);
    if (alpha <= 0.0f) return;
    ResolvedRect rect = ResolveChild(object, parent);
    DrawContext context{list, rect, alpha};
    ForEachGraphic(object, [&](const Graphic& graphic) {
        if (graphic.enabled()) graphic.Draw(context);
    });
    bool masks = Masks(object);
    if (masks) list.PushClip(rect.screen());
    ForEachChild(object, [&](GameObject& child) { DrawObject(child, rect, alpha, list); });
    if (masks) list.PopClip();
}

// The few objects whose groups let the pointer through, found once for a whole hit
// test instead of by a look through the components of every object it visits.
struct RaycastPass {
    engine::Vector2 point;
    std::vector<const GameObject*> passers;
    Graphic* hit = nullptr;

    bool Passes(const GameObject& object) const {
        return std::find(passers.begin(), passers.end(), &object) != passers.end();
    }
};

void RaycastObject(GameObject& object, const ResolvedRect& parent, RaycastPass& pass) {
    if (!object.activeSelf() || pass.Passes(object)) return;
    const engine::Vector2 p = pass.point;
    ResolvedRect rect = ResolveChild(object, parent);
    ForEachGraphic(object, [&](Graphic& graphic) {
        if (graphic.enabled() && graphic.raycastTarget && graphic.HitTest(rect, p)) pass.hit = &graphic;
    });
    if (Masks(object) && !rect.screen().Contains(p)) return;
    ForEachChild(object, [&](GameObject& child) { RaycastObject(child, rect, pass); });
}

// Each tells whether it moved any rect.
bool PlaceNode(const LayoutNode& node) {
    bool moved = false;
    if (node.safeArea && node.safeArea->enabled()) moved = node.safeArea->Apply();
    if (node.layoutGroup && node.layoutGroup->enabled()) moved = node.layoutGroup->Apply() || moved;
    return moved;
}

bool FitNode(const LayoutNode& node) {
    return node.layoutGroup && node.layoutGroup->enabled() && node.layoutGroup->Apply();
}

ResolvedRect RootRect(const GameObject& root) {
    const RectTransform* rect = root.GetComponent<RectTransform>();
    return rect ? rect->Resolve() : ResolvedRect{};
}

}  // namespace

void Draw(GameObject& root, render::DrawList2D& list) {
    ResolvedRect frame = RootRect(root);
    DrawObject(root, frame, 1.0f, list);
}

Graphic* Raycast(GameObject& root, engine::Vector2 screenPoint) {
    RaycastPass pass{screenPoint, {}};
    UIGroup::CollectPointerPassers(pass.passers);
    RaycastObject(root, RootRect(root), pass);
    return pass.hit;
}

void ApplyLayout(GameObject& root) {
    LayoutOrder order;
    ApplyLayout(root, order);
}

// Parents first places children inside the sizes their parents had; children first
// then fits sizes from the leaves up; parents first once more places children inside
// the sizes their parents ended with. When the first two passes moved nothing, the
// tree is as the first one found it, so the third would move nothing either.
void ApplyLayout(GameObject& root, LayoutOrder& order) {
    LayoutRegistry::OrderUnder(root, order);
    ApplyLayoutInOrder(order);
}

bool ApplyLayoutInOrder(const LayoutOrder& order) {
    bool moved = false;
    for (const LayoutNode& node : order.parentsFirst) moved = PlaceNode(node) || moved;
    for (const LayoutNode& node : order.childrenFirst) moved = FitNode(node) || moved;
    if (!moved) return false;
    for (const LayoutNode& node : order.parentsFirst) PlaceNode(node);
    return true;
}

engine::Component* FindHandler(GameObject* from, bool drag) {
    for (engine::Transform* t = from ? from->transform() : nullptr; t; t = t->parent()) {
        for (engine::Component* c : t->gameObject()->components()) {
            auto* handler = dynamic_cast<PointerHandler*>(c);
            if (!handler || !c->alive() || !c->isActiveAndEnabled()) continue;
            if (drag ? handler->HandlesDrag() : handler->HandlesPress()) return c;
        }
    }
    return nullptr;
}

}  // namespace uikit::UITree
