#pragma once

namespace engine {

class Engine;

// The window (or its absence) as the frame loop sees it. PumpEvents feeds Input and
// reports pause, focus and quit through the engine's notification functions.
class Platform {
public:
    virtual ~Platform() = default;
    virtual void PumpEvents(Engine& engine) = 0;
};

// No window: nothing happens unless tests feed Input themselves.
class NullPlatform final : public Platform {
public:
    void PumpEvents(Engine&) override {}
};

}  // namespace engine
