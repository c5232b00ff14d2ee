#include "gameplay/FigureList.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "gameplay/Figure.h"

namespace {

std::vector<Figure*>& Registry() {
    static std::vector<Figure*> figures;
    return figures;
}

std::uint64_t registryVersion = 0;

using Transforms = std::unordered_set<const engine::Transform*>;

// The transforms a walk of the scene must visit to find every figure: `holders` are
// the figures' objects and their ancestors, `inner` only the ancestors, the ones with
// a figure below them. A figure's own bricks are never entered.
struct Holders {
    Transforms holders;
    Transforms inner;
    std::vector<engine::GameObject*> roots;

    void Add(const engine::Transform& figure) {
        if (holders.insert(&figure).second && !figure.parent()) AddRoot(figure);
        // A shared ancestor ends the climb: everything above it is already in.
        for (const engine::Transform* t = figure.parent(); t && inner.insert(t).second; t = t->parent()) {
            if (holders.insert(t).second && !t->parent()) AddRoot(*t);
        }
    }
    void AddRoot(const engine::Transform& root) { roots.push_back(root.gameObject()); }
};

void Collect(const engine::GameObject& object, const Holders& holders, bool includeInactive,
             std::vector<Figure*>& found) {
    if (!includeInactive && !object.activeInHierarchy()) return;
    engine::Transform* transform = object.transform();
    for (Figure* figure : object.GetComponents<Figure>()) found.push_back(figure);
    if (!holders.inner.count(transform)) return;
    for (int i = 0; i < transform->childCount(); ++i) {
        const engine::GameObject& child = *transform->GetChild(i)->gameObject();
        if (holders.holders.count(child.transform())) Collect(child, holders, includeInactive, found);
    }
}

}  // namespace

Figure::Figure() {
    Registry().push_back(this);
    ++registryVersion;
}

Figure::~Figure() {
    ForgetRest();
    std::erase(Registry(), this);
    ++registryVersion;
}

std::span<Figure* const> Figure::instances() { return Registry(); }

std::uint64_t Figure::instancesVersion() { return registryVersion; }

std::vector<Figure*> FiguresInScene(bool includeInactive) {
    std::vector<Figure*> found;
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) return found;
    Holders holders;
    for (const Figure* figure : Figure::instances()) {
        const engine::GameObject* object = figure->gameObject();
        // Attached and not yet released: the world walk would meet it.
        if (object && object->alive()) holders.Add(*object->transform());
    }
    // The roots in the order the world keeps them, as a walk from its root objects goes.
    engine::World::SortInRegistryOrder(holders.roots);
    for (engine::GameObject* root : holders.roots) Collect(*root, holders, includeInactive, found);
    return found;
}
