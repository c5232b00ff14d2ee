#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"

namespace app {

// A figure template as the data file gives it: brick centres local to the figure,
// whose origin is the tower's axis.
struct FigureDefinition {
    std::string name;
    std::vector<engine::Vector3> bricks;
};

struct FigureDefinitions {
    std::vector<FigureDefinition> figures;
    // The two fixed figures of the tutorial game, in the order they are handed out.
    std::vector<FigureDefinition> tutorial;
};

// One pre-built figure of a tower segment, placed in the segment's frame (the top
// layer of the segment at height 0, its floor `height` layers below).
struct SegmentFigure {
    std::string templateName;
    engine::Vector3 position;
    float yaw = 0.0f;
    float flip = 0.0f;
    int color = 0;
};

struct SegmentDefinition {
    std::string name;
    int height = 0;
    std::vector<SegmentFigure> figures;
};

// Both parsers log each bad entry with its name and skip it, so one typo in the data
// costs that entry, never the scene; a text that is not JSON gives no entries.
FigureDefinitions ParseFigureDefinitions(std::string_view jsonText);
std::vector<SegmentDefinition> ParseSegmentDefinitions(std::string_view jsonText);

// The whole file, or an empty text (logged) when it cannot be read.
std::string ReadTextFile(const std::string& path);

}  // namespace app
