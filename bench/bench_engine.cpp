#include <benchmark/benchmark.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

// The engine's own share of a frame at the size of a tall tower: tens of thousands
// of components without per-frame hooks (mesh pieces), a pool of inactive objects
// whose components have hooks, a few dozen that run, and a few objects made and
// destroyed every frame.
namespace {

class Piece : public engine::Component {
public:
    Piece() { SkipFramePasses(); }
};

class Mover : public engine::Component {
public:
    int steps = 0;

protected:
    void FixedUpdate() override { ++steps; }
    void Update() override { ++steps; }
    void LateUpdate() override { ++steps; }
};

engine::GameObject* MakeWithPieces(int pieces) {
    engine::GameObject* root = engine::GameObject::Create("figure");
    for (int i = 0; i < pieces; ++i) engine::GameObject::Create("piece", root->transform())->AddComponent<Piece>();
    return root;
}

void BM_FrameOfATallTower(benchmark::State& state) {
    const int pieces = static_cast<int>(state.range(0));
    engine::Engine engine;
    for (int i = 0; i < pieces / 10; ++i) MakeWithPieces(10);
    for (int i = 0; i < 440; ++i) {
        engine::GameObject* pooled = engine::GameObject::Create("pooled");
        pooled->AddComponent<Mover>();
        pooled->SetActive(false);
    }
    for (int i = 0; i < 60; ++i) engine::GameObject::Create("moving")->AddComponent<Mover>();
    engine.Tick(1.0 / 60.0);
    std::vector<engine::GameObject*> churn;
    for (auto _ : state) {
        for (engine::GameObject* object : churn) engine::Destroy(object);
        churn.clear();
        for (int i = 0; i < 3; ++i) churn.push_back(MakeWithPieces(4));
        engine.Tick(1.0 / 60.0);
    }
    state.counters["components"] = static_cast<double>(pieces + 500);
}
BENCHMARK(BM_FrameOfATallTower)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetEchoLevel(engine::LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
