// A new game's scene: the frame that tears the old game scene down and builds the
// next one, and the frame after it where the new scene's objects start. Every game
// pays this once, and a player sees it as a hitch when a game begins.
#include <benchmark/benchmark.h>

#include "HeadlessScene.h"
#include "render/ui/Icons.h"
#include "themes/BrickMeshes.h"
#include "ui/GameSceneManager.h"
#include "ui/screens/HandPicture.h"

namespace {

using bench::HeadlessScene;

// Built and given the frames it needs to settle on its main menu.
struct SettledScene : HeadlessScene {
    SettledScene() : HeadlessScene("turnstack-bench-scene") {
        for (int i = 0; i < 30; ++i) Tick();
    }
};

// As "play again" or the pause menu's restart does it: the visuals back to their
// pools, then the load at the end of the frame, then the new scene's first frame.
// The scene is left on its main menu with the first tower standing.
void BM_NewGameScene(benchmark::State& state) {
    SettledScene scene;
    for (auto _ : state) {
        GameSceneManager::LoadGame();
        scene.Tick();
        scene.Tick();
    }
    state.counters["objects"] = static_cast<double>(scene.objectCount());
}
BENCHMARK(BM_NewGameScene)->Unit(benchmark::kMicrosecond);

// The first game scene of a run, which also makes what every later build reuses.
void BM_FirstGameScene(benchmark::State& state) {
    for (auto _ : state) {
        SettledScene scene;
        benchmark::DoNotOptimize(scene.objectCount());
    }
}
BENCHMARK(BM_FirstGameScene)->Iterations(5)->Unit(benchmark::kMillisecond);

// The brick and its 29 bevel pieces of one bevel size, which the first scene build
// makes for every theme's bevel.
void BM_BrickMeshesOfABevel(benchmark::State& state) {
    for (auto _ : state) {
        BrickMeshes meshes = BrickMeshes::Build(0.03f);
        benchmark::DoNotOptimize(meshes.body.get());
    }
}
BENCHMARK(BM_BrickMeshesOfABevel)->Unit(benchmark::kMicrosecond);

// The settings panel's music note, drawn at the first scene build of a run.
void BM_MusicNoteIcon(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(uikit::Icons::Rasterise(uikit::Icon::MusicNote, 128).get());
}
BENCHMARK(BM_MusicNoteIcon)->Unit(benchmark::kMicrosecond);

// The tutorial's hand, drawn at the first scene build of a run.
void BM_TutorialHandPicture(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(RasteriseHandPicture().get());
}
BENCHMARK(BM_TutorialHandPicture)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
