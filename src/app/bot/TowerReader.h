#pragma once

#include <vector>

#include "app/bot/PlacementPlanner.h"
#include "engine/math/Vector3.h"

class Figure;
class GameplayManager;

namespace app::bot {

// What the built-in player sees of the scene: the resting tower's top in the
// container's frame, and the hovering figure's bricks. It only looks.
class TowerReader {
public:
    static constexpr int DEPTH = 16;

    static TowerShape ReadTower(const GameplayManager& manager);
    // True while some figure falls or a brick is on its way out: the tower is settling.
    static bool TowerSettling();
    static std::vector<engine::Vector3> BrickPositions(const Figure& figure);
};

}  // namespace app::bot
