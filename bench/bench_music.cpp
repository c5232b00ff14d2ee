/*
 * Times the synthesis of the menu and gameplay loops from their scores, each iteration rendering
 * the score afresh; the score is built once before the loop, so only music::Render is measured.
 */
#include <benchmark/benchmark.h>

#include "ui/sound/MusicLoops.h"
#include "ui/sound/MusicSynth.h"

namespace {

constexpr int kSampleRate = 44100;

void BM_RenderMenuLoop(benchmark::State& state) {
    const music::Score score = MusicLoops::MenuScore();
    for (auto _ : state) benchmark::DoNotOptimize(music::Render(score, kSampleRate, 0.5f));
}
BENCHMARK(BM_RenderMenuLoop)->Unit(benchmark::kMillisecond);

void BM_RenderGameplayLoop(benchmark::State& state) {
    const music::Score score = MusicLoops::GameplayScore();
    for (auto _ : state) benchmark::DoNotOptimize(music::Render(score, kSampleRate, 0.5f));
}
BENCHMARK(BM_RenderGameplayLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
