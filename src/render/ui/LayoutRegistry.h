#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace uikit {

class LayoutGroup;
class SafeArea;

// An object that lays something out, with the components a layout walk would find on
// it: the first live one of each kind, or null.
struct LayoutNode {
    engine::GameObject* object = nullptr;
    SafeArea* safeArea = nullptr;
    LayoutGroup* layoutGroup = nullptr;
};

// The nodes of one tree in the two orders a layout walks them.
struct LayoutOrder {
    std::vector<LayoutNode> parentsFirst;
    std::vector<LayoutNode> childrenFirst;
};

// Every SafeArea and LayoutGroup is listed here from construction to destruction. Of
// the many elements of a UI tree only a handful lay anything out, so the UI system
// finds those here instead of walking whole trees twice a frame.
namespace LayoutRegistry {

// What decides whether a listed component is laid out, and in which tree. A walk
// from a root through active objects reaches an object exactly when the object lies
// under the root and is active in the hierarchy, roots being active; where it lies
// shows in its world stamp, which changes whenever a transform above it is moved
// or given another parent.
struct EntryState {
    const engine::Component* component = nullptr;
    bool alive = false;
    bool enabled = false;
    bool activeInHierarchy = false;
    uint64_t worldStamp = 0;
    bool operator==(const EntryState&) const = default;
};

void Add(SafeArea& safeArea);
void Add(LayoutGroup& layoutGroup);
void Remove(const SafeArea& safeArea);
void Remove(const LayoutGroup& layoutGroup);
// Listed components, destroyed ones awaiting release included.
size_t Count();
// Increases whenever a component is listed or leaves the list.
uint64_t ChangeCount();
// Every listed component's state, in listing order.
void Survey(std::vector<EntryState>& states);
// Whether Survey would fill states as they are.
bool SurveyMatches(const std::vector<EntryState>& states);
// The objects under root (root included) that carry a live layout component and
// that a walk from root through active objects only reaches, in tree order: parents
// before their children, or every child before its parent; siblings in sibling order.
// Fills order in place, so a caller that keeps it allocates nothing from frame to frame.
void OrderUnder(const engine::GameObject& root, LayoutOrder& order);
// The same for several roots at once, none under another, with one look over the
// listed components: orders[i] for roots[i].
void OrderUnderEach(const std::vector<const engine::GameObject*>& roots, std::vector<LayoutOrder>& orders);

}  // namespace LayoutRegistry
}  // namespace uikit
