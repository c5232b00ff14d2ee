#pragma once

namespace engine {
class GameObject;
}

namespace uikit::TreeOrder {

// Strict orders of the objects of one tree, as a depth-first walk meets them:
// siblings in sibling order, and a parent before (or after) all of its descendants.
bool ParentsFirst(const engine::GameObject* a, const engine::GameObject* b);
bool ChildrenFirst(const engine::GameObject* a, const engine::GameObject* b);

}  // namespace uikit::TreeOrder
