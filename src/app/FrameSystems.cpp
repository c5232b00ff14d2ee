#include "app/FrameSystems.h"

#include "render/scene/RenderSystem.h"

namespace app {

std::vector<std::unique_ptr<engine::EngineSystem>> CreateFrameSystems(render::RenderSystem&) {
    std::vector<std::unique_ptr<engine::EngineSystem>> systems;
    return systems;
}

}  // namespace app
