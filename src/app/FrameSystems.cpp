/*
 * Builds the list of frame systems, here just the tween system, and hands its ownership to the
 * caller.
 */
#include "app/FrameSystems.h"

#include "render/scene/RenderSystem.h"
#include "tween/TweenSystem.h"

namespace app {

std::vector<std::unique_ptr<engine::EngineSystem>> CreateFrameSystems(render::RenderSystem&) {
    std::vector<std::unique_ptr<engine::EngineSystem>> systems;
    systems.push_back(std::make_unique<tween::TweenSystem>());
    return systems;
}

}  // namespace app
