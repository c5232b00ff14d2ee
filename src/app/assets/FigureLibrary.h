#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "app/assets/SceneDefinitions.h"
#include "engine/Template.h"

namespace engine {
class GameObject;
}

namespace app {

// The figure templates of the game, made from figures.json: each builds a Figure
// whose child bricks sit at the file's local positions, each brick with its box
// collider. Also the lone brick template that restoring a saved game uses.
class FigureLibrary {
public:
    explicit FigureLibrary(FigureDefinitions definitions);
    static FigureLibrary Load(const std::filesystem::path& file);

    const std::vector<engine::Template>& figures() const { return figures_; }
    const std::vector<engine::Template>& tutorial() const { return tutorial_; }
    const engine::Template& brickTemplate() const { return brick_; }
    const FigureDefinitions& definitions() const { return definitions_; }

    // A figure or tutorial template by name.
    std::optional<engine::Template> Find(std::string_view name) const;
    const FigureDefinition* FindDefinition(std::string_view name) const;

    // What every brick object carries: the Brick and its collider of one brick's size.
    static void AddBrickComponents(engine::GameObject& brick);

private:
    static engine::Template MakeTemplate(const FigureDefinition& definition);

    FigureDefinitions definitions_;
    std::vector<engine::Template> figures_;
    std::vector<engine::Template> tutorial_;
    engine::Template brick_;
};

}  // namespace app
