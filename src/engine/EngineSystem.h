#pragma once

namespace engine {

// A subsystem that plugs into the frame loop without the engine knowing it (physics,
// tweens, drawing ...). Hooks run in the order of Engine::Tick; systems in the order
// they were added.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    virtual void BeforeFixedSteps() {}
    // After FixedUpdate of each fixed step, before routines waiting for the step.
    virtual void OnFixedStep() {}
    virtual void OnTweens(float /*scaledDeltaTime*/, float /*unscaledDeltaTime*/) {}
    // After LateUpdate: culling and drawing.
    virtual void OnRender() {}
    // After routines waiting for the end of the frame, before deferred destruction.
    virtual void OnEndOfFrame() {}
};

}  // namespace engine
