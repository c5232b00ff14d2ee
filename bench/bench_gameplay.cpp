// The game's per-frame work on the real game scene, headless, at towers of 50 and
// 200 figures. A whole frame (with its physics steps) should stay under 1 ms at
// 200 figures; saving and loading a 200-figure game under 5 ms each.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/FrameSystems.h"
#include "app/assets/AssetFolder.h"
#include "app/scenes/GameScene.h"
#include "app/scenes/Scenes.h"
#include "config/FlexValues.h"
#include "config/ValuesContainerDefault.h"
#include "config/ValuesContainerDefaultData.h"
#include "consent/GDPR.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/SceneManager.h"
#include "engine/ScriptedPlatform.h"
#include "engine/StoredSettings.h"
#include "engine/World.h"
#include "gameplay/Figure.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/PoolManager.h"
#include "modes/GameModeClassic.h"
#include "modes/UserProgress.h"
#include "render/Renderer.h"
#include "render/scene/RenderSystem.h"
#include "storage/DataStorage.h"
#include "ui/UIRootScreens.h"
#include "ui/sound/MusicLoops.h"
#include "ui/screens/UIMainMenu.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The game scene as the headless runner builds it, with the tutorial passed and the
// tower grown by whole segments to at least the asked number of figures. A game held
// still (paused, as under the pause menu) keeps its stack from rising: a tower grown
// far past the usual 50 figures would otherwise reach the spawn line within a second.
class HeadlessGame {
public:
    enum class Play { Running, HeldStill };

    explicit HeadlessGame(size_t figures, Play play = Play::Running) {
        dataDir_ = std::filesystem::temp_directory_path() / ("turnstack-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        previousSink_ = engine::Log::SetCapture([](engine::LogLevel, std::string_view) {});
        engine::Log::SetEcho(false);
        auto platform = std::make_unique<engine::ScriptedPlatform>();
        platform_ = platform.get();
        engine_ = std::make_unique<engine::Engine>(std::move(platform));
        OpenStores();
        platform_->Queue([](engine::Engine&) { engine::Input::FeedScreenSize(540, 960); });
        renderSystem_ =
            std::make_unique<render::RenderSystem>(std::make_unique<render::NullRenderer>(), nullptr, 540, 960);
        frameSystems_ = app::CreateFrameSystems(*renderSystem_);
        for (auto& system : frameSystems_) engine_->AddSystem(*system);
        engine_->AddSystem(*renderSystem_);
        engine::SceneManager::Register(app::kGameSceneIndex, [] { app::BuildGameplayScene(); });
        engine::SceneManager::LoadScene(app::kGameSceneIndex);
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

    ~HeadlessGame() {
        Zentro::FlexValues::Setup({});
        defaults_.reset();
        engine_.reset();
        frameSystems_.clear();
        renderSystem_.reset();
        PoolManager::Reset();
        Zentro::DataStorage::ResetRunState();
        engine::StoredSettings::Instance().Close();
        engine::MainThreadQueue::Instance().Clear();
        engine::Log::SetCapture(previousSink_);
        engine::Log::SetEcho(true);
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }

    void Tick() { engine_->Tick(kFrame); }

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

    void OpenStores() {
        engine::StoredSettings::Instance().Open(dataDir_);
        auto data = Zentro::ValuesContainerDefaultData::LoadFromAssets(app::AssetFolder());
        defaults_ = std::make_shared<Zentro::ValuesContainerDefault>(std::move(data), dataDir_ / "cache");
        Zentro::FlexValues::Setup({defaults_});
        UserProgress::Init();
        Zentro::GDPR::SetState(Zentro::GDPR::State::Accepted);
        Zentro::DataStorage::SetInt(GameplayManager::FTUE_PASSED, 1, false);
    }

    void GrowTower(size_t figures) {
        for (int guard = 0; guard < 100 && GameplayManager::AllFigures().size() < figures; ++guard) {
            classic().AddStack();
        }
        for (int i = 0; i < 30; ++i) Tick();
    }

    std::filesystem::path dataDir_;
    engine::Log::Sink previousSink_;
    engine::ScriptedPlatform* platform_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<Zentro::ValuesContainerDefault> defaults_;
    std::unique_ptr<render::RenderSystem> renderSystem_;
    std::vector<std::unique_ptr<engine::EngineSystem>> frameSystems_;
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
