#pragma once

#include <vector>

class Figure;

// The figures of the running scene in hierarchy order (root objects in the world's
// order, each one's tree in child order), as a walk of the whole scene would find
// them, but entering only the subtrees that hold a figure: the bricks and their
// outline pieces, thousands of objects, are never visited. Figures being removed
// are included; inactive ones only when asked.
std::vector<Figure*> FiguresInScene(bool includeInactive);
