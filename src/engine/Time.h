#pragma once

#include <cstdint>

namespace engine {

// The engine's clocks, read by game code and advanced only by the frame loop
// (Engine::Tick). Scaled time follows timeScale; unscaled and real time do not.
class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;
    // One frame never advances scaled time by more than this, so a stall does not
    // turn into a burst of physics steps.
    static constexpr float kMaximumDeltaTime = 0.3333333f;

    static float deltaTime();           // scaled, for this frame (fixedDeltaTime inside fixed steps)
    static float unscaledDeltaTime();   // real time of this frame, capped
    static float time();                // scaled seconds since start
    static float unscaledTime();        // unscaled seconds since start
    static float fixedDeltaTime() { return kFixedDeltaTime; }
    static float fixedTime();           // scaled time of the current fixed step
    static double realtimeSinceStartup();  // the engine clock (fake in tests), not capped
    static float timeScale();
    static void SetTimeScale(float scale);  // clamped to >= 0
    static int64_t frameCount();         // frames started since the engine began
    static bool inFixedStep();

    // Exact clocks for code that compares times across many frames (timed waits).
    static double timeAsDouble();
    static double unscaledTimeAsDouble();
    static int64_t fixedStepCount();     // fixed steps run since the engine began

    // Used by the frame loop only (engine/TimeDriver.h).
    struct Driver;
};

}  // namespace engine
