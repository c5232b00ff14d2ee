#include <benchmark/benchmark.h>
#include <memory>
#include "engine/Engine.h"
#include "engine/ScriptedPlatform.h"
#include "engine/GameObject.h"
#include "render/ui/Canvas.h"
#include "render/ui/Image.h"
#include "render/ui/SafeArea.h"
#include "render/ui/UIObjects.h"
#include "render/ui/UISystem.h"

namespace {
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
                for (int i = 0; i < objects / 40; ++i) {
                    auto* r = uikit::CreateUIObject("o", screen);
                    r->gameObject()->AddComponent<uikit::Image>();
                }
            }
        }
        engine->Tick(1.0 / 60);
    }
};

void BM_ApplyLayout(benchmark::State& state) {
    GameLikeUI world(static_cast<int>(state.range(0)));
    for (auto _ : state) world.ui->ApplyLayout();
}
BENCHMARK(BM_ApplyLayout)->Arg(100)->Arg(2000);
}  // namespace
BENCHMARK_MAIN();
