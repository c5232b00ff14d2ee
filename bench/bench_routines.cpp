#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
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

class Piece : public engine::Component {};

// Deactivating an object stops the routines of each of its components. A pooled brick
// visual is thirty pieces that own none, while the game runs routines elsewhere; the
// cost of a switch should not grow with those.
void BM_SwitchPiecesWhileRoutinesRun(benchmark::State& state) {
    engine::Engine engine(std::make_unique<engine::ScriptedPlatform>());
    for (int i = 0; i < state.range(0); ++i) engine::Routines::Start(WaitLong());
    engine::GameObject* visual = engine::GameObject::Create("visual");
    for (int i = 0; i < 30; ++i) engine::GameObject::Create("piece", visual->transform())->AddComponent<Piece>();
    for (auto _ : state) {
        visual->SetActive(false);
        visual->SetActive(true);
    }
}
BENCHMARK(BM_SwitchPiecesWhileRoutinesRun)->Arg(16)->Arg(256);

}  // namespace

BENCHMARK_MAIN();
