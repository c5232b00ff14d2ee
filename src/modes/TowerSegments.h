#pragma once

#include <cstddef>
#include <vector>

#include "engine/Template.h"

class Brick;
class Figure;
class GameplayManager;
class Stack;

// The segment just appended below the tower and the figures it brought.
struct AppendedSegment {
    Stack* stack = nullptr;
    std::vector<Figure*> figures;
};

// Makes `segment` under the container at the current floor's world position, so the
// tower grows downward: it becomes the manager's stack, the bottom border and the old
// segment's figures move into it keeping their world pose, and the old segment goes
// with its floor. A template without a Stack is logged and changes nothing.
AppendedSegment AppendSegment(GameplayManager& manager, const engine::Template& segment, const char* owner);

// Destroys every figure left without bricks once `gone` (a brick on its way out, or
// none) has left; the number of figures that still have some.
size_t DestroyEmptyFigures(const Brick* gone);
