/*
 * Checks FiguresInScene against a reference list gathered by walking the hierarchy from each root
 * object. The scene mixes nested, inactive, reparented and root-level figures with a branch that
 * has none, and both lists must agree in content and order.
 */
#include <vector>

#include "engine/GameObject.h"
#include "gameplay/Figure.h"
#include "gameplay/FigureList.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;

class FigureListTest : public TestWorld {};

// The pruned walk must agree with a walk of every object, inactive ones included or not.
TEST_F(FigureListTest, FindsFiguresInTheOrderOfAFullSceneWalk) {
    GameObject* container = GameObject::Create("Container");
    GameObject* stack = GameObject::Create("Stack", container->transform());
    GameObject* clutter = GameObject::Create("Clutter");
    for (int i = 0; i < 20; ++i) GameObject::Create("Piece", clutter->transform());
    GameObject* second = GameObject::Create("Second", container->transform());
    GameObject* first = GameObject::Create("First", stack->transform());
    GameObject* hidden = GameObject::Create("Hidden", stack->transform());
    GameObject* nested = GameObject::Create("Nested", first->transform());
    GameObject* loose = GameObject::Create("Loose");
    // Figures are attached in an order unlike the hierarchy's, so a list kept in order of creation
    // would not match the walk.
    for (GameObject* object : {second, first, hidden, nested, loose}) object->AddComponent<Figure>();
    hidden->SetActive(false);
    // Moving a figure changes its place in the order.
    second->transform()->SetParent(stack->transform(), true);
    Tick();

    for (bool includeInactive : {true, false}) {
        std::vector<Figure*> walked;
        for (GameObject* root : engine::World::Current().RootObjects()) {
            for (Figure* figure : root->GetComponentsInChildren<Figure>(includeInactive)) walked.push_back(figure);
        }
        EXPECT_EQ(FiguresInScene(includeInactive), walked) << "includeInactive " << includeInactive;
        // Fixed counts keep two equally incomplete lists from passing: five figures with the
        // hidden one, four without it.
        EXPECT_EQ(walked.size(), includeInactive ? 5u : 4u);
    }

    // Takes the nested figure along, leaving hidden, second and loose. The tick lets the
    // destruction take effect before the count.
    engine::Destroy(first);
    Tick();
    EXPECT_EQ(FiguresInScene(true).size(), 3u) << "a destroyed figure and the one under it leave the list";
}

}  // namespace
