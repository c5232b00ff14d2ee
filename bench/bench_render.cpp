#include <benchmark/benchmark.h>

#include <vector>

#include "render/MeshBuilder.h"
#include "render/Renderer.h"
#include "render/RenderWorld.h"

namespace {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

constexpr int kBricks = 1500;
constexpr int kPiecesPerBrick = 30;  // a cube and 29 outline bars and corners

// A 1,500-brick tower (five by three bricks a level) whose pieces share four materials.
struct TurningTower {
    render::RenderWorld world;
    render::Camera camera;
    std::vector<render::RendererId> ids;
    std::vector<Matrix4x4> pieces;
    float angle = 0;

    TurningTower() {
        auto cube = std::make_shared<const render::Mesh>(render::MeshBuilder::Box());
        auto bar = std::make_shared<const render::Mesh>(render::MeshBuilder::Box({1.0f, 0.04f, 0.04f}));
        auto corner = std::make_shared<const render::Mesh>(render::MeshBuilder::Box({0.06f, 0.06f, 0.06f}));
        std::vector<render::MaterialPtr> materials;
        for (int i = 0; i < 4; ++i) materials.push_back(render::Material::Create({0.2f * i, 0.5f, 0.8f}));
        for (int p = 0; p < kPiecesPerBrick; ++p) {
            Vector3 offset{(p % 3) * 0.5f - 0.5f, ((p / 3) % 3) * 0.5f - 0.5f, ((p / 9) % 3) * 0.5f - 0.5f};
            pieces.push_back(Matrix4x4::TRS(p == 0 ? Vector3::zero() : offset, Quaternion::identity(), Vector3::one()));
        }
        for (int b = 0; b < kBricks; ++b)
            for (int p = 0; p < kPiecesPerBrick; ++p)
                ids.push_back(world.CreateRenderer(p == 0 ? cube : p <= 21 ? bar : corner, materials[b % 4]));
        // The game's view: the top of the tower, tilted down, a few dozen levels tall.
        camera.rotation = Quaternion::Euler(25, 40, 0);
        camera.orthographicSize = 8;
        camera.position = Vector3{0, 95, 0} - camera.forward() * 40;
    }

    void Turn(float degrees) {
        Quaternion spin = Quaternion::Euler(0, degrees, 0);
        for (int b = 0; b < kBricks; ++b) {
            Vector3 centre{(b % 5) - 2.0f, b / 15 + 0.5f, ((b / 5) % 3) - 1.0f};
            Matrix4x4 brick = Matrix4x4::TRS(spin * centre, spin, Vector3::one());
            for (int p = 0; p < kPiecesPerBrick; ++p) world.SetMatrix(ids[b * kPiecesPerBrick + p], brick * pieces[p]);
        }
    }
};

// One frame of a turning tower in the null back end: new matrices for all
// 45,000 renderers, culling and batch building.
void BM_PrepareTurningTower(benchmark::State& state) {
    TurningTower tower;
    render::NullRenderer renderer;
    render::Frame frame;
    frame.world = &tower.world;
    frame.camera = &tower.camera;
    for (auto _ : state) {
        tower.angle += 1.5f;
        tower.Turn(tower.angle);
        renderer.Render(frame, 720, 1280);
        benchmark::DoNotOptimize(renderer.lastFrame().instances);
    }
    state.counters["drawCalls"] = renderer.lastFrame().drawCalls;
    state.counters["visible"] = renderer.lastFrame().instances;
    state.counters["renderers"] = static_cast<double>(tower.world.rendererCount());
}
BENCHMARK(BM_PrepareTurningTower)->Unit(benchmark::kMillisecond);

// The same frame when nothing moved: culling and batches are reused.
void BM_PrepareStillTower(benchmark::State& state) {
    TurningTower tower;
    tower.Turn(0);
    render::NullRenderer renderer;
    render::Frame frame;
    frame.world = &tower.world;
    frame.camera = &tower.camera;
    for (auto _ : state) {
        renderer.Render(frame, 720, 1280);
        benchmark::DoNotOptimize(renderer.lastFrame().instances);
    }
}
BENCHMARK(BM_PrepareStillTower)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
