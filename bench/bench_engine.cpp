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

// A figure that falls and turns a little each step, and what its step reads of its
// pieces: their places only (a ray cast down from each), or their whole poses.
void BM_PiecesUnderAMovingFigure(benchmark::State& state) {
    const bool wholePose = state.range(0) != 0;
    engine::Engine engine;
    engine::GameObject* figure = MakeWithPieces(0);
    engine::Transform* holder = figure->transform();
    std::vector<const engine::Transform*> pieces;
    for (int i = 0; i < 64; ++i) {
        engine::Transform* piece = engine::GameObject::Create("piece", holder)->transform();
        piece->SetLocalPosition({0.2f * static_cast<float>(i % 4), 0.2f * static_cast<float>(i / 16), 0.2f * static_cast<float>(i / 4 % 4)});
        pieces.push_back(piece);
    }
    float step = 0.0f;
    for (auto _ : state) {
        step += 1.0f;
        holder->SetLocalPositionAndRotation({0.0f, 10.0f - 0.01f * step, 0.0f}, engine::Quaternion::Euler(0.0f, step, 0.0f));
        float sum = 0.0f;
        for (const engine::Transform* piece : pieces) {
            sum += wholePose ? piece->localToWorldMatrix().at(1, 3) + piece->rotation().w : piece->position().y;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PiecesUnderAMovingFigure)->ArgName("wholePose")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetEchoLevel(engine::LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
