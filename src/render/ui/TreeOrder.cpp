#include "render/ui/TreeOrder.h"

#include <algorithm>
#include <cassert>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace uikit::TreeOrder {
namespace {

using engine::Transform;

int Depth(const Transform* t) {
    int depth = 0;
    for (; t->parent(); t = t->parent()) ++depth;
    return depth;
}

const Transform* Lift(const Transform* t, int steps) {
    for (; steps > 0; --steps) t = t->parent();
    return t;
}

struct Placement {
    // One object is the other or lies above it; then difference is depth a minus depth b.
    bool nested;
    // Otherwise the sibling index of a's branch minus b's, below their deepest common ancestor.
    int difference;
};

Placement Place(const engine::GameObject& a, const engine::GameObject& b) {
    int depthA = Depth(a.transform()), depthB = Depth(b.transform());
    int common = std::min(depthA, depthB);
    const Transform* branchA = Lift(a.transform(), depthA - common);
    const Transform* branchB = Lift(b.transform(), depthB - common);
    if (branchA == branchB) return {true, depthA - depthB};
    while (branchA->parent() != branchB->parent()) {
        branchA = branchA->parent();
        branchB = branchB->parent();
    }
    assert(branchA->parent() && "objects put in tree order must share a tree");
    return {false, branchA->GetSiblingIndex() - branchB->GetSiblingIndex()};
}

}  // namespace

bool ParentsFirst(const engine::GameObject* a, const engine::GameObject* b) { return Place(*a, *b).difference < 0; }

bool ChildrenFirst(const engine::GameObject* a, const engine::GameObject* b) {
    Placement p = Place(*a, *b);
    return p.nested ? p.difference > 0 : p.difference < 0;
}

}  // namespace uikit::TreeOrder
