#include "render/ui/LayoutRegistry.h"

#include <algorithm>
#include <cassert>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "render/ui/LayoutGroup.h"
#include "render/ui/SafeArea.h"
#include "render/ui/TreeOrder.h"

namespace uikit::LayoutRegistry {
namespace {

using engine::GameObject;

struct Entry {
    engine::Component* component;
    SafeArea* safeArea;
    LayoutGroup* layoutGroup;
};

std::vector<Entry>& Registry() {
    static std::vector<Entry> entries;
    return entries;
}

uint64_t changeCount = 0;

void Erase(const engine::Component& component) {
    std::erase_if(Registry(), [&](const Entry& e) { return e.component == &component; });
    ++changeCount;
}

// Whether a walk from root that enters active objects only reaches the object:
// it lies under root, and it, root and everything between are active.
bool Reaches(const GameObject& root, const GameObject& object) {
    for (const engine::Transform* t = object.transform(); t; t = t->parent()) {
        const GameObject* step = t->gameObject();
        if (!step->activeSelf()) return false;
        if (step == &root) return true;
    }
    return false;
}

// Which root a walk that enters active objects only reaches the object from, as Reaches
// answers for one; roots.size() for none. Roots lie under no other, so the nearest is it.
size_t ReachingRoot(const std::vector<const GameObject*>& roots, const GameObject& object) {
    for (const engine::Transform* t = object.transform(); t; t = t->parent()) {
        const GameObject* step = t->gameObject();
        if (!step->activeSelf()) return roots.size();
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i] == step) return i;
    }
    return roots.size();
}

bool ParentsFirst(const LayoutNode& a, const LayoutNode& b) { return TreeOrder::ParentsFirst(a.object, b.object); }
bool ChildrenFirst(const LayoutNode& a, const LayoutNode& b) { return TreeOrder::ChildrenFirst(a.object, b.object); }

// Two of a kind on one object: the walk takes the first in the object's component order.
template <class T>
T* Merged(const GameObject& object, T* kept, T* other) {
    if (kept && other) return object.GetComponent<T>();
    return kept ? kept : other;
}

// The entries of one object, next to each other once sorted, become one node.
void MergeSameObject(std::vector<LayoutNode>& nodes) {
    size_t kept = 0;
    for (const LayoutNode& node : nodes) {
        if (kept > 0 && nodes[kept - 1].object == node.object) {
            LayoutNode& merged = nodes[kept - 1];
            merged.safeArea = Merged(*node.object, merged.safeArea, node.safeArea);
            merged.layoutGroup = Merged(*node.object, merged.layoutGroup, node.layoutGroup);
            continue;
        }
        nodes[kept++] = node;
    }
    nodes.resize(kept);
}

// Tree order, parents first and children first, the entries of one object merged.
void Arrange(LayoutOrder& order) {
    if (order.parentsFirst.size() > 1) {
        std::sort(order.parentsFirst.begin(), order.parentsFirst.end(), ParentsFirst);
        MergeSameObject(order.parentsFirst);
    }
    order.childrenFirst = order.parentsFirst;
    if (order.childrenFirst.size() > 1) {
        std::sort(order.childrenFirst.begin(), order.childrenFirst.end(), ChildrenFirst);
    }
}

}  // namespace

void Add(SafeArea& safeArea) {
    Registry().push_back({&safeArea, &safeArea, nullptr});
    ++changeCount;
}
void Add(LayoutGroup& layoutGroup) {
    Registry().push_back({&layoutGroup, nullptr, &layoutGroup});
    ++changeCount;
}
void Remove(const SafeArea& safeArea) { Erase(safeArea); }
void Remove(const LayoutGroup& layoutGroup) { Erase(layoutGroup); }

size_t Count() { return Registry().size(); }
uint64_t ChangeCount() { return changeCount; }

namespace {

EntryState StateOf(const Entry& entry) {
    const engine::Component& c = *entry.component;
    EntryState state{&c, c.alive(), c.enabled()};
    if (state.alive) {
        state.activeInHierarchy = c.gameObject()->activeInHierarchy();
        state.worldStamp = c.transform()->worldStamp();
    }
    return state;
}

}  // namespace

void Survey(std::vector<EntryState>& states) {
    states.clear();
    for (const Entry& entry : Registry()) states.push_back(StateOf(entry));
}

bool SurveyMatches(const std::vector<EntryState>& states) {
    const std::vector<Entry>& entries = Registry();
    if (entries.size() != states.size()) return false;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!(StateOf(entries[i]) == states[i])) return false;
    }
    return true;
}

void OrderUnder(const GameObject& root, LayoutOrder& order) {
    order.parentsFirst.clear();
    order.childrenFirst.clear();
    for (const Entry& entry : Registry()) {
        if (!entry.component->alive()) continue;
        GameObject* object = entry.component->gameObject();
        assert(object && "a layout component is laid out only once it is attached to an object");
        if (Reaches(root, *object)) order.parentsFirst.push_back({object, entry.safeArea, entry.layoutGroup});
    }
    Arrange(order);
}

void OrderUnderEach(const std::vector<const GameObject*>& roots, std::vector<LayoutOrder>& orders) {
    orders.resize(roots.size());
    for (LayoutOrder& order : orders) order.parentsFirst.clear();
    for (const Entry& entry : Registry()) {
        if (!entry.component->alive()) continue;
        GameObject* object = entry.component->gameObject();
        assert(object && "a layout component is laid out only once it is attached to an object");
        const size_t root = ReachingRoot(roots, *object);
        if (root < roots.size()) orders[root].parentsFirst.push_back({object, entry.safeArea, entry.layoutGroup});
    }
    for (LayoutOrder& order : orders) Arrange(order);
}

}  // namespace uikit::LayoutRegistry
