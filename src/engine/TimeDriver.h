#pragma once

#include "engine/Time.h"

namespace engine {

// The frame loop's side of Time: the only code that advances the clocks.
struct Time::Driver {
    // A cap on steps per frame; with the delta cap it is never reached in practice,
    // but it bounds the work if the fixed step were ever made smaller.
    static constexpr int kMaximumFixedStepsPerFrame = 17;

    static void Reset();
    // Starts a frame that took realDeltaSeconds of the engine clock.
    static void BeginFrame(double realDeltaSeconds);
    // How many fixed steps this frame's accumulated scaled time needs (consumes it).
    static int TakeFixedSteps();
    static void BeginFixedStep();
    static void EndFixedStep();
};

}  // namespace engine
