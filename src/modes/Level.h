#pragma once

#include <vector>

#include "engine/Event.h"
#include "engine/Handle.h"

class Brick;
class Figure;

// The bricks a levels-mode tower was built with, for its progress: the share of them
// cleared so far. Handles, so a brick removed some other way never matches a later one.
class Level {
public:
    std::vector<engine::Handle<Brick>> segmentBricks;
    int segmentMax = 0;
    // Raised when the last listed brick is removed.
    engine::Event<void()> onSegmentCompleted;

    void AddFigures(const std::vector<Figure*>& figures);
    void RemoveBrick(const Brick* brick);
    // 1 when no brick is listed, else the share of the built bricks removed.
    float GetProgress() const;
    // Empty again, for the next tower.
    void Clear();
};
