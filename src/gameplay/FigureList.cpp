#include "gameplay/FigureList.h"

#include <algorithm>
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

using Holders = std::unordered_set<const engine::Transform*>;

void Collect(const engine::GameObject& object, const Holders& holders, bool includeInactive,
             std::vector<Figure*>& found) {
    if (!includeInactive && !object.activeInHierarchy()) return;
    engine::Transform* transform = object.transform();
    if (!holders.count(transform)) return;
    for (Figure* figure : object.GetComponents<Figure>()) found.push_back(figure);
    for (int i = 0; i < transform->childCount(); ++i) {
        Collect(*transform->GetChild(i)->gameObject(), holders, includeInactive, found);
    }
}

}  // namespace

Figure::Figure() { Registry().push_back(this); }

Figure::~Figure() { std::erase(Registry(), this); }

std::span<Figure* const> Figure::instances() { return Registry(); }

std::vector<Figure*> FiguresInScene(bool includeInactive) {
    std::vector<Figure*> found;
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) return found;
    Holders holders;
    for (const Figure* figure : Figure::instances()) {
        const engine::GameObject* object = figure->gameObject();
        if (!object) continue;
        // Each figure's object and its ancestors; a shared ancestor ends the climb.
        for (const engine::Transform* t = object->transform(); t && holders.insert(t).second; t = t->parent()) {
        }
    }
    for (engine::GameObject* root : world->RootObjects()) Collect(*root, holders, includeInactive, found);
    return found;
}
