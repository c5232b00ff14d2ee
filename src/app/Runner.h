#pragma once

#include <memory>
#include <vector>

#include "app/CommandLine.h"

namespace engine {
class Engine;
class EngineSystem;
}
namespace render {
class Window;
class RenderSystem;
}
namespace uikit {
class UISystem;
}
namespace app::bot {
class BotPointer;
class BotPlayer;
}

namespace app {

// The turnstack program: sets the device up from the options, opens the store,
// starts the engine with a window or headless, registers the scenes and runs the
// frame loop until the window closes, a limit is reached or a quit is asked.
class Runner {
public:
    explicit Runner(CommandLine options);
    ~Runner();

    // Returns the process exit code.
    int Run();

private:
    bool SetUpDevice();
    bool StartEngine();
    void RegisterScenes();
    void Loop();
    bool LimitReached(long frames, double gameSeconds) const;
    void Stop();

    CommandLine options_;
    bool stopped_ = false;
    std::unique_ptr<render::Window> window_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<uikit::UISystem> ui_;
    std::unique_ptr<bot::BotPointer> botPointer_;
    std::unique_ptr<bot::BotPlayer> bot_;
    std::unique_ptr<render::RenderSystem> renderSystem_;
    std::vector<std::unique_ptr<engine::EngineSystem>> systems_;
};

}  // namespace app
