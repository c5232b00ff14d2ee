#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "app/assets/FigureLibrary.h"
#include "app/assets/SceneDefinitions.h"
#include "engine/Template.h"

namespace app {

// The pre-built tower segments of segments.json as Stack templates. A segment's
// origin is where the segment above it stands: its top layer of bricks is at local
// height 0 and its floor (collider tagged "Quad") `height` layers lower, so a new
// segment made at the current floor continues the tower downward.
class SegmentLibrary {
public:
    SegmentLibrary(const FigureLibrary& figures, std::vector<SegmentDefinition> definitions);
    static SegmentLibrary Load(const FigureLibrary& figures, const std::filesystem::path& file);

    const std::vector<engine::Template>& segments() const { return segments_; }
    const std::vector<SegmentDefinition>& definitions() const { return definitions_; }

    // One template that builds a segment drawn from all of them each time it is made,
    // so a tower rebuilt from the same template does not repeat one pattern.
    engine::Template AnySegment(uint32_t seed) const;
    // A segment with its floor and no figures.
    static engine::Template EmptySegment();

    static constexpr float FLOOR_RADIUS = 0.5f;

private:
    static void BuildFloor(engine::GameObject& root, int height);

    std::vector<SegmentDefinition> definitions_;
    std::vector<engine::Template> segments_;
    std::vector<engine::Template::Builder> builders_;
};

}  // namespace app
