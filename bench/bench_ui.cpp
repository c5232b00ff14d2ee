/*
 * Measures how long a UI layout pass takes on a still tree and on a tree holding a list, and how
 * long one icon takes to rasterise. The layout benchmarks build a GameLikeUI before their timed
 * loop, so creating the objects and running the first frame stay out of the figures.
 */
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>
#include "engine/Engine.h"
#include "engine/ScriptedPlatform.h"
#include "engine/GameObject.h"
#include "render/ui/Canvas.h"
#include "render/ui/Icons.h"
#include "render/ui/Image.h"
#include "render/ui/LayoutGroup.h"
#include "render/ui/SafeArea.h"
#include "render/ui/UIObjects.h"
#include "render/ui/UISystem.h"

namespace {
// Members are destroyed in reverse order of declaration, so the UI system goes before the engine.
// Keep engine first.
struct GameLikeUI {
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<uikit::UISystem> ui;
    GameLikeUI(int objects) {
        engine = std::make_unique<engine::Engine>(std::make_unique<engine::ScriptedPlatform>());
        ui = std::make_unique<uikit::UISystem>();
        ui->SetScreenSize(1080, 1920);
        for (int c = 0; c < 2; ++c) {
            uikit::Canvas* canvas = uikit::CreateCanvas("c", c);
            auto* safe = uikit::CreateUIObject("SafeArea", canvas->GetComponent<uikit::RectTransform>());
            safe->gameObject()->AddComponent<uikit::SafeArea>();
            for (int s = 0; s < 20; ++s) {
                auto* screen = uikit::CreateUIObject("screen", safe);
                // Two canvases of 20 screens make 40 screens that share the count. An argument of
                // 100 gives 100 / 40 = 2 images a screen, 80 in all; 2000 gives 50 a screen, the
                // full 2000. Below 40 the screens stay empty.
                for (int i = 0; i < objects / 40; ++i) {
                    auto* r = uikit::CreateUIObject("o", screen);
                    r->gameObject()->AddComponent<uikit::Image>();
                }
            }
        }
        engine->Tick(1.0 / 60);
    }
};

// A still UI: the layout finds nothing changed since the last one.
void BM_ApplyLayout(benchmark::State& state) {
    GameLikeUI world(static_cast<int>(state.range(0)));
    for (auto _ : state) world.ui->ApplyLayout();
}
BENCHMARK(BM_ApplyLayout)->Arg(100)->Arg(2000);

// A list of rows (the settings panel) in the tree too, still, then with one row's
// size changed before every layout, which must lay the list out again.
void BM_ApplyLayoutWithList(benchmark::State& state) {
    GameLikeUI world(100);
    uikit::RectTransform* list = uikit::CreateUIObject("list", uikit::Canvas::All().front()->GetComponent<uikit::RectTransform>());
    list->Place({0.5f, 0.5f}, {400, 900});
    list->gameObject()->AddComponent<uikit::VerticalLayout>()->spacing = 10;
    std::vector<uikit::RectTransform*> rows;
    for (int i = 0; i < 8; ++i) {
        rows.push_back(uikit::CreateUIObject("row", list));
        rows.back()->sizeDelta = {300, 80};
    }
    const bool changing = state.range(0) != 0;
    float grow = 0;
    for (auto _ : state) {
        // grow runs 1, 2 … 21, then returns to 0, so the height cycles through 80 to 101. Two
        // passes in a row never see the same height, which keeps the change real while the size
        // stays bounded.
        if (changing) rows[3]->sizeDelta.y = 80 + (grow = grow > 20 ? 0 : grow + 1);
        world.ui->ApplyLayout();
    }
    state.SetLabel(changing ? "a row changes every time" : "still");
}
BENCHMARK(BM_ApplyLayoutWithList)->Arg(0)->Arg(1);
// Start-up rasterises the menu's note sprite at this size.
void BM_RasteriseIcon(benchmark::State& state) {
    // DoNotOptimize keeps the compiler from dropping a result that nothing reads.
    for (auto _ : state) benchmark::DoNotOptimize(uikit::Icons::Rasterise(uikit::Icon::MusicNote, 128));
}
BENCHMARK(BM_RasteriseIcon)->Unit(benchmark::kMicrosecond);
}  // namespace
BENCHMARK_MAIN();
