#include "modes/SceneFigures.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "gameplay/Figure.h"

std::vector<Figure*> SceneFigures() {
    std::vector<Figure*> figures;
    engine::World* world = engine::World::CurrentOrNull();
    if (world == nullptr) return figures;
    for (engine::GameObject* root : world->RootObjects()) {
        for (Figure* figure : root->GetComponentsInChildren<Figure>(true)) {
            if (!figure->isDestroying()) figures.push_back(figure);
        }
    }
    return figures;
}
