#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/RoutineRunner.h"
#include "engine/ScriptedPlatform.h"

namespace {

engine::Routine WaitLong() { co_await engine::Seconds{1e9}; }

engine::Routine EveryFrame(int* count) {
    for (;;) {
        ++*count;
        co_await engine::NextFrame{};
    }
}

// The runner's own cost of one pass over routines that mostly wait, as in a game:
// a few resumed each frame, the rest waiting on time, a step or the frame's end.
void BM_RoutinePasses(benchmark::State& state) {
    engine::Engine engine(std::make_unique<engine::ScriptedPlatform>());
    engine::RoutineRunner& runner = engine::RoutineRunner::Current();
    int resumed = 0;
    for (int i = 0; i < state.range(0); ++i) engine::Routines::Start(WaitLong());
    for (int i = 0; i < 4; ++i) engine::Routines::Start(EveryFrame(&resumed));
    for (auto _ : state) {
        runner.ResumeFixedStep();
        runner.ResumeFrame();
        runner.ResumeEndOfFrame();
    }
    benchmark::DoNotOptimize(resumed);
}
BENCHMARK(BM_RoutinePasses)->Arg(16)->Arg(256);

}  // namespace

BENCHMARK_MAIN();
