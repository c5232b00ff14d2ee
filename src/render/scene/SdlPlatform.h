#pragma once

#include <vector>

#include "engine/Platform.h"
#include "render/WindowEvent.h"

namespace render {

class Window;

// The window as the engine's platform: pointer and keys into engine::Input,
// minimise/restore as application pause, focus changes, and closing as quit.
class SdlPlatform final : public engine::Platform {
public:
    explicit SdlPlatform(Window& window) : window_(window) {}
    void PumpEvents(engine::Engine& engine) override;

private:
    void Dispatch(engine::Engine& engine, const WindowEvent& event);

    Window& window_;
    std::vector<WindowEvent> events_;
};

}  // namespace render
