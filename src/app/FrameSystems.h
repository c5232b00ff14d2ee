#pragma once

#include <memory>
#include <vector>

#include "engine/EngineSystem.h"

namespace render {
class RenderSystem;
}

namespace app {

// The platform systems that plug into the frame loop besides drawing (physics sync,
// tweens, the UI's input and layout), in the order they must run.
std::vector<std::unique_ptr<engine::EngineSystem>> CreateFrameSystems(render::RenderSystem& renderSystem);

}  // namespace app
