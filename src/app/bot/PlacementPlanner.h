#pragma once

#include <vector>

#include "app/assets/ColumnCells.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace app::bot {

// The top of the tower as filled cells in the container's frame: one quadrant mask
// per layer, lowest tracked layer first.
struct TowerShape {
    std::vector<int> layers;

    // The first free layer above the highest filled cell of the quadrant (0 if none).
    int Height(int quadrant) const;
};

// What dropping a figure in one orientation would do to the tower.
struct Placement {
    int clearedLayers = 0;
    int holes = 0;
    int topLevel = 0;
    int fill = 0;
    double score = 0.0;
};

Placement EvaluateDrop(const TowerShape& tower, const std::vector<ColumnCell>& cells);

enum class BotAction { Drop, RotateClockwise, RotateCounterClockwise, Flip };

// The hovering figure's pose as its own gestures see it.
struct HandPose {
    engine::Vector3 localEuler;
    engine::Quaternion containerRotation;
    engine::Vector3 cameraForward = engine::Vector3::forward();
};

// The local Euler angles the figure turns to for that gesture: a turn is a quarter
// about the vertical, a flip a half turn about whichever axis lies across the view.
engine::Vector3 EulerAfter(BotAction action, const HandPose& pose);

// A pose the search reached and the first gesture on its way.
struct PlanCandidate {
    HandPose pose;
    BotAction first = BotAction::Drop;
    int length = 0;
};

class PlanMemo;


// The first gesture on the shortest way to the orientation whose drop scores best;
// Drop when the current orientation is already the best.
BotAction NextAction(const std::vector<engine::Vector3>& bricks, const HandPose& pose, const TowerShape& tower);
// The same, taking what it works out again from the memo and keeping it there.
BotAction NextAction(const std::vector<engine::Vector3>& bricks, const HandPose& pose, const TowerShape& tower,
                     PlanMemo& memo);

}  // namespace app::bot
