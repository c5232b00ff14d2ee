/*
 * Keeps the engine's clocks in one shared struct that Time's getters read and Time::Driver
 * advances. BeginFrame adds the frame's real, capped and scaled time and feeds the scaled part to
 * an accumulator. TakeFixedSteps then turns that accumulator into a number of fixed steps, and the
 * caller is to wrap each step in BeginFixedStep and EndFixedStep, during which some getters answer
 * from the fixed clock.
 */
#include "engine/Time.h"

#include <algorithm>
#include <cmath>

#include "engine/TimeDriver.h"

namespace engine {
namespace {

struct Clocks {
    double realtime = 0.0;
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    double accumulator = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    int64_t frameCount = 0;
    int64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

Clocks clocks;

// Scaled time is summed in doubles, so a fixed step due "exactly" is not lost to rounding.
constexpr double kStepTolerance = 1e-9;

}  // namespace

float Time::deltaTime() { return clocks.inFixedStep ? kFixedDeltaTime : clocks.deltaTime; }
float Time::unscaledDeltaTime() { return clocks.inFixedStep ? kFixedDeltaTime : clocks.unscaledDeltaTime; }
float Time::time() { return static_cast<float>(clocks.inFixedStep ? clocks.fixedTime : clocks.time); }
float Time::unscaledTime() { return static_cast<float>(clocks.unscaledTime); }
float Time::fixedTime() { return static_cast<float>(clocks.fixedTime); }
double Time::realtimeSinceStartup() { return clocks.realtime; }
float Time::timeScale() { return clocks.timeScale; }
// NaN and infinity fall back to normal speed and negative values become 0, a full pause.
void Time::SetTimeScale(float scale) { clocks.timeScale = std::isfinite(scale) ? std::max(0.0f, scale) : 1.0f; }
int64_t Time::frameCount() { return clocks.frameCount; }
bool Time::inFixedStep() { return clocks.inFixedStep; }
// Unlike time(), this does not switch to the fixed clock inside a fixed step.
double Time::timeAsDouble() { return clocks.time; }
double Time::unscaledTimeAsDouble() { return clocks.unscaledTime; }
int64_t Time::fixedStepCount() { return clocks.fixedStepCount; }

void Time::Driver::Reset() { clocks = Clocks{}; }

void Time::Driver::BeginFrame(double realDeltaSeconds) {
    // A negative or non-finite delta counts as zero time, but the frame is still counted.
    double real = std::isfinite(realDeltaSeconds) ? std::max(0.0, realDeltaSeconds) : 0.0;
    clocks.realtime += real;
    // The cap applies to real time before scaling; only realtime receives the whole delta.
    double capped = std::min(real, static_cast<double>(kMaximumDeltaTime));
    double scaled = capped * clocks.timeScale;
    clocks.unscaledDeltaTime = static_cast<float>(capped);
    clocks.deltaTime = static_cast<float>(scaled);
    clocks.unscaledTime += capped;
    clocks.time += scaled;
    clocks.accumulator += scaled;
    ++clocks.frameCount;
}

int Time::Driver::TakeFixedSteps() {
    int steps = 0;
    // With an empty accumulator, a 0.05 s frame at scale 1 gives two steps and carries about 0.01
    // s over to the next frame.
    while (clocks.accumulator + kStepTolerance >= kFixedDeltaTime && steps < kMaximumFixedStepsPerFrame) {
        clocks.accumulator -= kFixedDeltaTime;
        ++steps;
    }
    // Time beyond the cap is dropped rather than owed to later frames.
    if (steps == kMaximumFixedStepsPerFrame) clocks.accumulator = std::min(clocks.accumulator, 0.0);
    // The tolerance can let a step be taken slightly early, leaving a tiny negative remainder,
    // which is cleared here.
    clocks.accumulator = std::max(clocks.accumulator, 0.0);
    return steps;
}

void Time::Driver::BeginFixedStep() {
    clocks.inFixedStep = true;
    // Advanced before the step's work, so the first step sees a fixedTime of 0.02, not 0.
    clocks.fixedTime += kFixedDeltaTime;
    ++clocks.fixedStepCount;
}

void Time::Driver::EndFixedStep() { clocks.inFixedStep = false; }

}  // namespace engine
