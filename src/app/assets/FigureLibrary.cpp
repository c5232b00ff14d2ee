/*
 * Turns parsed figure definitions into templates that build a Figure with its bricks on demand.
 * Loading reads and parses the file, and the constructor then makes one template per definition,
 * in file order, keeping the definitions beside them for lookups by name. AddBrickComponents is
 * shared by the figure builder and the lone brick template, so both kinds of brick get the same
 * collider.
 */
#include "app/assets/FigureLibrary.h"

#include "engine/GameObject.h"
#include "gameplay/Brick.h"
#include "gameplay/Figure.h"
#include "physics/BoxCollider.h"

namespace app {

// The loops read definitions_, since the parameter has been moved from by the time the body runs.
FigureLibrary::FigureLibrary(FigureDefinitions definitions) : definitions_(std::move(definitions)) {
    for (const FigureDefinition& definition : definitions_.figures) figures_.push_back(MakeTemplate(definition));
    for (const FigureDefinition& definition : definitions_.tutorial) tutorial_.push_back(MakeTemplate(definition));
    brick_ = engine::Template("Brick", [](engine::GameObject& root) { AddBrickComponents(root); });
}

FigureLibrary FigureLibrary::Load(const std::filesystem::path& file) {
    return FigureLibrary(ParseFigureDefinitions(ReadTextFile(file.string())));
}

void FigureLibrary::AddBrickComponents(engine::GameObject& brick) {
    brick.AddComponent<Brick>();
    auto* collider = brick.AddComponent<physics::BoxCollider>();
    collider->SetSize(engine::Vector3::one() * Brick::BRICK_SIZE);
}

engine::Template FigureLibrary::MakeTemplate(const FigureDefinition& definition) {
    // The builder keeps its own copy, so templates outlive the library that made them.
    return engine::Template(definition.name, [bricks = definition.bricks](engine::GameObject& root) {
        root.AddComponent<Figure>();
        for (const engine::Vector3& position : bricks) {
            engine::GameObject* brick = engine::GameObject::Create("Brick", root.transform());
            brick->transform()->SetLocalPosition(position);
            AddBrickComponents(*brick);
        }
    });
}

// The regular figures are searched first, so a tutorial figure with the same name would be hidden
// by them.
std::optional<engine::Template> FigureLibrary::Find(std::string_view name) const {
    for (const auto* list : {&figures_, &tutorial_}) {
        for (const engine::Template& figure : *list) {
            if (figure.name() == name) return figure;
        }
    }
    return std::nullopt;
}

// The pointer refers to an element this library holds, so it must not outlive the library.
const FigureDefinition* FigureLibrary::FindDefinition(std::string_view name) const {
    for (const auto* list : {&definitions_.figures, &definitions_.tutorial}) {
        for (const FigureDefinition& definition : *list) {
            if (definition.name == name) return &definition;
        }
    }
    return nullptr;
}

}  // namespace app
