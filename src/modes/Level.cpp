/*
 * Tracks how much of a tower is left: bricks are listed as segments are added and struck off as
 * they are destroyed. Striking off the last one fires onSegmentCompleted, while Clear empties the
 * list silently.
 */
#include "modes/Level.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "gameplay/Brick.h"
#include "gameplay/Figure.h"

void Level::AddFigures(const std::vector<Figure*>& figures) {
    for (Figure* figure : figures) {
        if (!figure) continue;
        for (Brick* brick : figure->gameObject()->GetComponentsInChildren<Brick>(true)) segmentBricks.emplace_back(brick);
    }
    segmentMax = static_cast<int>(segmentBricks.size());
}

void Level::RemoveBrick(const Brick* brick) {
    if (!brick) return;
    auto found = std::find_if(segmentBricks.begin(), segmentBricks.end(),
                              [brick](const engine::Handle<Brick>& listed) { return listed.get() == brick; });
    // An unlisted brick ends here, so completion cannot fire twice for one.
    if (found == segmentBricks.end()) return;
    segmentBricks.erase(found);
    if (segmentBricks.empty()) onSegmentCompleted();
}

float Level::GetProgress() const {
    // An empty level counts as finished, which also avoids dividing by zero. With 7 of 10 bricks
    // left the result is 0.3.
    if (segmentBricks.empty() || segmentMax <= 0) return 1.0f;
    return static_cast<float>(segmentMax - static_cast<int>(segmentBricks.size())) / static_cast<float>(segmentMax);
}

void Level::Clear() {
    segmentBricks.clear();
    segmentMax = 0;
}
