#pragma once

#include <vector>

class Figure;

// Every figure of the running scene that is not being removed, inactive ones too, in
// hierarchy order: root objects in the world's order, each one's tree in child order.
std::vector<Figure*> SceneFigures();
