// The game's per-frame work on the real game scene, headless, at towers of 50 and
// 200 figures. A whole frame (with its physics steps) should stay under 1 ms at
// 200 figures; saving and loading a 200-figure game under 5 ms each.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "HeadlessScene.h"
#include "engine/World.h"
#include "gameplay/Figure.h"
#include "gameplay/GameplayManager.h"
#include "modes/GameModeClassic.h"
#include "storage/DataStorage.h"
#include "ui/UIRootScreens.h"
#include "ui/sound/MusicLoops.h"
#include "ui/screens/UIMainMenu.h"

namespace {

// The game scene as the headless runner builds it, with the tutorial passed and the
// tower grown by whole segments to at least the asked number of figures. A game held
// still (paused, as under the pause menu) keeps its stack from rising: a tower grown
// far past the usual 50 figures would otherwise reach the spawn line within a second.
class HeadlessGame {
public:
    enum class Play { Running, HeldStill };

    explicit HeadlessGame(size_t figures, Play play = Play::Running) : scene_("turnstack-bench") {
        PressPlayOnTheMainMenu();
        if (play == Play::HeldStill) GameplayManager::main->Pause(true);
        GrowTower(figures);
        // Nobody plays, so nothing ever clears: a rising stack would end the game within
        // a minute of game time, long before a benchmark of many frames is done.
        GameplayManager::main->speedTarget = 0.0f;
        GameplayManager::main->speed = 0.0f;
        // The music loops are synthesised on worker threads; measuring while they run
        // would time their memory traffic too.
        MusicLoops::Menu();
        MusicLoops::Gameplay();
    }

    bool inProgress() { return !manager().completed && GameplayManager::isGameInProgress(); }

    void Tick() { scene_.Tick(); }

    // A game saves only while its figure in hand rests; plays frames until one does.
    std::string SaveWhenReady() {
        for (int frame = 0; frame < 600 && !classic().saveGameAvailable(); ++frame) {
            classic().SaveState();
            if (!classic().saveGameAvailable()) Tick();
        }
        return Zentro::DataStorage::GetString(GameModeClassic::SAVED_STATE, false, "");
    }
    GameplayManager& manager() { return *GameplayManager::main; }
    GameModeClassic& classic() { return *static_cast<GameModeClassic*>(manager().gameModeClassic.get()); }

private:
    // As a player does: the menu takes presses once it is fully shown, and the game
    // starts when it has left.
    void PressPlayOnTheMainMenu() {
        for (int i = 0; i < 600 && !GameplayManager::isGameInProgress(); ++i) {
            // Ignored until the menu's buttons are enabled.
            auto* screens = dynamic_cast<UIRootScreens*>(UIRoot::main);
            if (screens && screens->mainMenu) screens->mainMenu->OnPlayClassicClicked();
            Tick();
        }
        for (int i = 0; i < 60; ++i) Tick();
    }

    void GrowTower(size_t figures) {
        for (int guard = 0; guard < 100 && GameplayManager::AllFigures().size() < figures; ++guard) {
            classic().AddStack();
        }
        for (int i = 0; i < 30; ++i) Tick();
    }

    bench::HeadlessScene scene_;
};

// A game to save and restore: held still, and built again should it still end
// before it can be saved.
std::unique_ptr<HeadlessGame> PlayableGame(size_t figures) {
    auto game = std::make_unique<HeadlessGame>(figures, HeadlessGame::Play::HeldStill);
    for (int attempt = 0; attempt < 8 && game->manager().completed; ++attempt) {
        game.reset();
        game = std::make_unique<HeadlessGame>(figures, HeadlessGame::Play::HeldStill);
    }
    return game;
}

void ReportTower(benchmark::State& state) {
    state.counters["figures"] = static_cast<double>(GameplayManager::AllFigures().size());
}

void BM_PhysicsStep(benchmark::State& state) {
    HeadlessGame game(static_cast<size_t>(state.range(0)));
    if (!game.inProgress()) state.SkipWithError("the game ended before it was measured");
    for (auto _ : state) engine::World::Current().RunFixedUpdate();
    ReportTower(state);
}
BENCHMARK(BM_PhysicsStep)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_CheckTower(benchmark::State& state) {
    HeadlessGame game(200);
    for (auto _ : state) game.manager().CheckTower();
    ReportTower(state);
}
BENCHMARK(BM_CheckTower)->Unit(benchmark::kMicrosecond);

void BM_SetTopBrick(benchmark::State& state) {
    HeadlessGame game(200);
    for (auto _ : state) game.manager().SetTopBrick();
    ReportTower(state);
}
BENCHMARK(BM_SetTopBrick)->Unit(benchmark::kMicrosecond);

// As in play, where the tower has turned a little since the last search, so no brick's
// world pose is known any more.
void BM_SetTopBrickOfATurningTower(benchmark::State& state) {
    HeadlessGame game(200);
    engine::Transform* container = game.manager().container;
    for (auto _ : state) {
        if (container) container->SetLocalEulerAngles(container->localEulerAngles() + engine::Vector3{0.0f, 0.17f, 0.0f});
        game.manager().SetTopBrick();
    }
    ReportTower(state);
}
BENCHMARK(BM_SetTopBrickOfATurningTower)->Unit(benchmark::kMicrosecond);

void BM_SaveState(benchmark::State& state) {
    std::unique_ptr<HeadlessGame> playable = PlayableGame(200);
    HeadlessGame& game = *playable;
    if (game.SaveWhenReady().empty()) state.SkipWithError("the game was not saved");
    for (auto _ : state) game.classic().SaveState();
    ReportTower(state);
}
// One fixed run each, so that few games are built in the process.
BENCHMARK(BM_SaveState)->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_LoadState(benchmark::State& state) {
    std::unique_ptr<HeadlessGame> playable = PlayableGame(200);
    HeadlessGame& game = *playable;
    const std::string saved = game.SaveWhenReady();
    if (saved.empty()) state.SkipWithError("the game was not saved");
    for (auto _ : state) {
        // A saved game is restored onto an empty scene, as when the player resumes.
        state.PauseTiming();
        for (Figure* figure : GameplayManager::AllFigures()) figure->Dispose();
        game.Tick();
        state.ResumeTiming();
        if (!game.classic().LoadState(saved)) state.SkipWithError("the saved game did not load");
    }
    ReportTower(state);
}
BENCHMARK(BM_LoadState)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_WholeFrame(benchmark::State& state) {
    HeadlessGame game(static_cast<size_t>(state.range(0)));
    for (auto _ : state) game.Tick();
    if (!game.inProgress()) state.SkipWithError("the game ended while it was measured");
    ReportTower(state);
}
BENCHMARK(BM_WholeFrame)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
