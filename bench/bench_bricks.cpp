// What a cleared layer costs the bricks: eight bricks give their visuals back to the
// pool and eight new ones take pooled visuals of the active theme, beside a tower of
// 50 or 400 bricks that keep theirs (the two frames it takes include drawing those).
// Also a theme switch over a tower of 60 figures of four bricks, as a chest's new
// theme re-skins every brick (re-dressing idle visuals of another theme, or building
// them all); and the scoring upkeep that runs for each brick (counting the figures that
// keep bricks) over a tower of that many figures: a few nanoseconds per figure.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/assets/AssetFolder.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ScriptedPlatform.h"
#include "engine/StoredSettings.h"
#include "gameplay/Brick.h"
#include "gameplay/Figure.h"
#include "gameplay/PoolManager.h"
#include "modes/TowerSegments.h"
#include "render/Renderer.h"
#include "render/scene/RenderSystem.h"
#include "storage/DataStorage.h"
#include "themes/ShapePack.h"
#include "themes/ThemeManager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kLayer = 8;

// A headless engine drawing through the null renderer, with the game's themes.
class BrickField {
public:
    BrickField() {
        dataDir_ = std::filesystem::temp_directory_path() / ("turnstack-bench-bricks-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        previousSink_ = engine::Log::SetCapture([](engine::LogLevel, std::string_view) {});
        engine::Log::SetEcho(false);
        engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::ScriptedPlatform>());
        engine::StoredSettings::Instance().Open(dataDir_);
        renderSystem_ =
            std::make_unique<render::RenderSystem>(std::make_unique<render::NullRenderer>(), nullptr, 540, 960);
        engine_->AddSystem(*renderSystem_);
        ThemeManager::CreateFromFile((app::AssetFolder() / "themes.json").string());
        tower_ = engine::GameObject::Create("Tower");
        Tick();
    }

    ~BrickField() {
        engine_.reset();
        renderSystem_.reset();
        PoolManager::Reset();
        Zentro::DataStorage::ResetRunState();
        engine::StoredSettings::Instance().Close();
        engine::Log::SetCapture(previousSink_);
        engine::Log::SetEcho(true);
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }

    void Tick() { engine_->Tick(kFrame); }

    // A brick in a row of the tower, with a neighbour on each side as most have.
    Brick* AddBrick(engine::Transform* parent, int index) {
        engine::GameObject* object = engine::GameObject::Create("Brick", parent);
        object->transform()->SetLocalPosition(
            {0.2f * static_cast<float>(index % kLayer), 0.2f * static_cast<float>(index / kLayer), 0.0f});
        auto* brick = object->AddComponent<Brick>();
        brick->leftBorders = index % kLayer != 0;
        brick->rightBorders = index % kLayer != kLayer - 1;
        return brick;
    }

    // A figure of one brick, started, as a tower segment brings them.
    Figure* AddFigure(int index) {
        engine::GameObject* object = engine::GameObject::Create("Figure", tower_->transform());
        AddBrick(object->transform(), index);
        return object->AddComponent<Figure>();
    }

    // A figure of four bricks in a square, joined as a figure's bricks are.
    Figure* AddSquareFigure(int index) {
        engine::GameObject* object = engine::GameObject::Create("Figure", tower_->transform());
        object->transform()->SetLocalPosition({0.0f, 0.4f * static_cast<float>(index), 0.0f});
        for (int b = 0; b < 4; ++b) {
            Brick* brick = AddBrick(object->transform(), b);
            brick->topBorders = b < 2;
            brick->bottomBorders = b >= 2;
            brick->leftBorders = b % 2 == 1;
            brick->rightBorders = b % 2 == 0;
        }
        return object->AddComponent<Figure>();
    }

    engine::Transform* tower() { return tower_->transform(); }

private:
    std::filesystem::path dataDir_;
    engine::Log::Sink previousSink_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<render::RenderSystem> renderSystem_;
    engine::GameObject* tower_ = nullptr;
};

void BM_LayerOfBricksReplaced(benchmark::State& state) {
    BrickField field;
    const int standing = static_cast<int>(state.range(0));
    for (int i = 0; i < standing; ++i) field.AddBrick(field.tower(), i);
    std::vector<Brick*> layer;
    for (int i = 0; i < kLayer; ++i) layer.push_back(field.AddBrick(field.tower(), i));
    field.Tick();
    for (auto _ : state) {
        for (Brick* brick : layer) brick->Dispose();
        field.Tick();
        for (int i = 0; i < kLayer; ++i) layer[static_cast<size_t>(i)] = field.AddBrick(field.tower(), i);
        field.Tick();
    }
    state.counters["bricks"] = static_cast<double>(Brick::bricks().size());
}
BENCHMARK(BM_LayerOfBricksReplaced)->Arg(50)->Arg(400)->Unit(benchmark::kMicrosecond);

// Each switch goes to the theme left two switches ago, whose own idle visuals were
// dropped by then: every brick's visual is made anew, from the idle visuals of the
// theme left one switch before, as on a chest's later unlocks.
// A tower of square figures, switched round three themes, each switch to the theme
// left two switches ago; `beforeEach` runs untimed before every switch.
void SwitchThemesOfATower(benchmark::State& state, const std::function<void(BrickField&)>& beforeEach) {
    BrickField field;
    const int figures = static_cast<int>(state.range(0));
    for (int i = 0; i < figures; ++i) field.AddSquareFigure(i);
    field.Tick();
    const std::vector<ShapePack*>& packs = ThemeManager::main->packs;
    const size_t cycle = std::min<size_t>(packs.size(), 3);
    size_t next = 0;
    for (auto _ : state) {
        if (beforeEach) {
            state.PauseTiming();
            beforeEach(field);
            state.ResumeTiming();
        }
        next = (next + 1) % cycle;
        ThemeManager::SelectTheme(packs[next]);
        field.Tick();
    }
    state.counters["bricks"] = static_cast<double>(Brick::bricks().size());
}

void BM_ThemeSwitchOfATower(benchmark::State& state) { SwitchThemesOfATower(state, {}); }
BENCHMARK(BM_ThemeSwitchOfATower)->Arg(60)->Unit(benchmark::kMillisecond);

// As on a chest's first unlock: no idle visual of another theme is there to re-dress,
// and every brick's visual is built.
void BM_FirstThemeSwitchOfATower(benchmark::State& state) {
    SwitchThemesOfATower(state, [](BrickField& field) {
        PoolManager::DestroyUnused();
        field.Tick();
    });
}
BENCHMARK(BM_FirstThemeSwitchOfATower)->Arg(60)->Unit(benchmark::kMillisecond);

void BM_ScoringUpkeep(benchmark::State& state) {
    BrickField field;
    const int figures = static_cast<int>(state.range(0));
    for (int i = 0; i < figures; ++i) field.AddFigure(i);
    field.Tick();
    for (auto _ : state) benchmark::DoNotOptimize(DestroyEmptyFigures(nullptr));
    state.counters["figures"] = static_cast<double>(figures);
}
BENCHMARK(BM_ScoringUpkeep)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
