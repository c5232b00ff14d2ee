#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ReferenceFrame.h"
#include "engine/ScriptedPlatform.h"
#include "engine/Transform.h"
#include "render/Camera.h"
#include "render/MeshBuilder.h"
#include "render/ParticleSystem.h"
#include "render/Renderer.h"
#include "render/RenderWorld.h"
#include "render/scene/CameraComponent.h"
#include "render/scene/MeshRenderer.h"
#include "render/scene/RenderSystem.h"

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

// The box tests of culling in a turned frame: a brick's test alone and a figure's
// classification, over a spread of boxes inside, across and outside the view.
struct ViewBoxes {
    render::CullVolume volume;
    std::vector<render::Bounds> boxes;

    ViewBoxes() : volume(GameCamera(), Matrix4x4::TRS({0, -8, 0}, Quaternion::Euler(0, 33, 0), Vector3::one())) {
        for (int i = 0; i < 1024; ++i) {
            const float t = static_cast<float>(i);
            boxes.push_back({{std::sin(t) * 6.0f, 0.02f * t, std::cos(t * 0.7f) * 3.0f}, {0.3f, 0.2f, 0.3f}});
        }
    }
    static render::Camera GameCamera() {
        render::Camera camera;
        camera.position = {0, 6, -12};
        camera.rotation = Quaternion::Euler(20, 0, 0);
        camera.orthographicSize = 3.4f;
        camera.aspect = 0.5625f;
        return camera;
    }
};

void BM_CullVolumeTouches(benchmark::State& state) {
    const ViewBoxes view;
    for (auto _ : state) {
        int touching = 0;
        for (const render::Bounds& box : view.boxes) touching += view.volume.Touches(box);
        benchmark::DoNotOptimize(touching);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(view.boxes.size()));
}
BENCHMARK(BM_CullVolumeTouches)->Unit(benchmark::kMicrosecond);

void BM_CullVolumeClassify(benchmark::State& state) {
    const ViewBoxes view;
    for (auto _ : state) {
        float room = 0;
        for (const render::Bounds& box : view.boxes) room += view.volume.Classify(box).room;
        benchmark::DoNotOptimize(room);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(view.boxes.size()));
}
BENCHMARK(BM_CullVolumeClassify)->Unit(benchmark::kMicrosecond);

// Bursts in flight, stepped a frame at a time: new bursts keep the count steady while
// the oldest die, as a stream of landings does.
void BM_ParticlesStep(benchmark::State& state) {
    render::ParticleSystem particles(std::make_shared<const render::Mesh>(render::MeshBuilder::Box()));
    render::ParticleBurstDef burst;
    burst.count = static_cast<int>(state.range(0)) / 40;
    for (int i = 0; i < 40; ++i) {
        particles.Emit(burst, {0, 1, 0});
        particles.Update(0.025f);
    }
    for (auto _ : state) {
        particles.Update(1.0f / 60);
        if (particles.aliveCount() < static_cast<size_t>(state.range(0))) particles.Emit(burst, {0, 1, 0});
        benchmark::DoNotOptimize(particles.particles().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParticlesStep)->ArgNames({"particles"})->Arg(400)->Unit(benchmark::kMicrosecond);

// The game's scene shape through the render system: a turning container holding the
// stack, which rises and holds figures of four bricks, each brick a visual without a
// pose of its own holding a cube and its 29 outline pieces, which follow the cube. One
// more figure hovers under the container, as the active one does. The stack may be
// announced as the reference frame, as the game's Stack component does.
class SceneTower {
public:
    SceneTower(int figures, bool announced) : engine_(std::make_unique<engine::ScriptedPlatform>()) {
        system_ = std::make_unique<render::RenderSystem>(std::make_unique<render::NullRenderer>(), nullptr, 540, 960);
        engine_.AddSystem(*system_);
        engine::GameObject* eye = engine::GameObject::Create("Camera");
        eye->transform()->SetLocalPositionAndRotation({0, 6, -12}, Quaternion::Euler(20, 0, 0));
        eye->AddComponent<render::CameraComponent>()->orthographicSize = 3.4f;
        container_ = engine::GameObject::Create("Container")->transform();
        stack_ = engine::GameObject::Create("Stack", container_)->transform();
        other_ = engine::GameObject::Create("Elsewhere")->transform();
        for (int f = 0; f < figures; ++f) {
            AddFigure(stack_, {(f % 2) * 0.2f - 0.1f, (f / 4) * 0.2f, ((f / 2) % 2) * 0.2f - 0.1f}, 90.0f * (f % 4));
        }
        hovering_ = AddFigure(container_, {0, (figures / 4) * 0.2f + 1.0f, 0}, 0);
        if (announced) engine::ReferenceFrame::Announce(*stack_);
        engine_.Tick(1.0 / 60.0);
    }
    ~SceneTower() { engine::ReferenceFrame::Withdraw(*stack_); }

    // The tower as the game moves it: the container turns, the stack rises (here by a
    // saw tooth, so the view keeps showing the same share of it however long it runs).
    void TurnAndRise(float degrees, float height) {
        container_->SetLocalEulerAngles({0, degrees, 0});
        stack_->SetLocalPosition({0, height, 0});
    }
    // Something outside the tower moves, so the frame cannot be skipped as a whole.
    void NudgeElsewhere(float x) { other_->SetLocalPosition({x, 0, 0}); }
    // The figure that landed last settles within the stack, as one does after landing.
    void SettleTopFigure(float y) {
        engine::Transform* top = stack_->GetChild(stack_->childCount() - 1);
        top->SetLocalPosition({top->localPosition().x, y, top->localPosition().z});
    }
    // The active figure steered sideways and dropping under the container, as the
    // player moves it while the tower turns.
    void SteerHovering(float x, float y) { hovering_->SetLocalPosition({x, y, 0}); }
    void Render() { system_->OnRender(); }
    // The hovering figure's brick visuals go back to a pool and come out again
    // elsewhere, as pooled visuals do between games.
    void SleepAndWakeHovering(float x) {
        for (int b = 0; b < hovering_->childCount(); ++b) hovering_->GetChild(b)->GetChild(0)->gameObject()->SetActive(false);
        hovering_->SetLocalPosition({x, hovering_->localPosition().y, 0});
        for (int b = 0; b < hovering_->childCount(); ++b) hovering_->GetChild(b)->GetChild(0)->gameObject()->SetActive(true);
    }
    const render::FrameStats& lastFrame() { return system_->renderer().lastFrame(); }
    size_t renderers() { return system_->world().rendererCount(); }
    uint64_t matrixWrites() { return system_->world().matrixWrites(); }

private:
    engine::Transform* AddFigure(engine::Transform* parent, const Vector3& at, float turn) {
        engine::Transform* figure = engine::GameObject::Create("Figure", parent)->transform();
        figure->SetLocalPositionAndRotation(at, Quaternion::Euler(0, turn, 0));
        for (int b = 0; b < 4; ++b) {
            engine::Transform* brick = engine::GameObject::Create("Brick", figure)->transform();
            brick->SetLocalPosition({0.2f * (b % 2), 0, 0.2f * (b / 2)});
            engine::GameObject* visual = engine::GameObject::Create("Visual", brick);
            auto* body = engine::GameObject::Create("Cube", visual->transform())
                             ->AddComponent<render::MeshRenderer>(cube_, material_);
            for (int p = 0; p < 29; ++p) {
                engine::GameObject::Create("Piece", visual->transform())
                    ->AddComponent<render::MeshRenderer>(bar_, material_)
                    ->FollowPoseOf(body);
            }
        }
        return figure;
    }

    engine::Engine engine_;
    std::unique_ptr<render::RenderSystem> system_;
    render::MeshPtr cube_ = std::make_shared<const render::Mesh>(render::MeshBuilder::Box({0.2f, 0.2f, 0.2f}));
    render::MeshPtr bar_ = std::make_shared<const render::Mesh>(render::MeshBuilder::Box({0.2f, 0.01f, 0.01f}));
    render::MaterialPtr material_ = render::Material::Create({0.9f, 0.4f, 0.3f});
    engine::Transform* container_ = nullptr;
    engine::Transform* stack_ = nullptr;
    engine::Transform* other_ = nullptr;
    engine::Transform* hovering_ = nullptr;
};

// Turns the tower 10 degrees a second and raises it, at 60 frames a second, with
// whatever else `alsoMove(frame)` moves in each frame before it is drawn.
template <typename AlsoMove>
void RunTurningTower(benchmark::State& state, SceneTower& tower, AlsoMove alsoMove) {
    float angle = 0;
    int frame = 0;
    const uint64_t writes = tower.matrixWrites();
    for (auto _ : state) {
        angle += 10.0f / 60.0f;
        ++frame;
        tower.TurnAndRise(angle, 0.01f * static_cast<float>(frame % 60));
        alsoMove(frame);
        tower.Render();
        benchmark::DoNotOptimize(tower.lastFrame().instances);
    }
    state.counters["visible"] = tower.lastFrame().instances;
    state.counters["pushed/frame"] =
        static_cast<double>(tower.matrixWrites() - writes) / static_cast<double>(state.iterations());
}

// One frame's render work for a tower turning 10 degrees a second and rising, at 60
// frames a second. Arguments: figures in the stack; whether the stack is announced.
void BM_SceneTowerTurning(benchmark::State& state) {
    SceneTower tower(static_cast<int>(state.range(0)), state.range(1) != 0);
    RunTurningTower(state, tower, [](int) {});
    state.counters["renderers"] = static_cast<double>(tower.renderers());
}
BENCHMARK(BM_SceneTowerTurning)
    ->ArgNames({"figures", "framed"})
    ->ArgsProduct({{50, 200}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The game's usual frame: the tower turns and rises while the figure landed last still
// settles in it, so something below the frame changes every frame.
void BM_SceneTowerTurningOneSettling(benchmark::State& state) {
    SceneTower tower(static_cast<int>(state.range(0)), true);
    const float top = static_cast<float>(state.range(0) / 4) * 0.2f;
    RunTurningTower(state, tower, [&](int frame) {
        tower.SettleTopFigure(top + 0.001f * static_cast<float>(frame % 10));
    });
}
BENCHMARK(BM_SceneTowerTurningOneSettling)->ArgNames({"figures"})->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// The hand figure's frame: the tower turns and rises while the figure hovering under the
// container is steered, so its bricks' cubes are posed in the world and culled one by one
// (their outline pieces follow). Argument: figures in the stack.
void BM_SceneHandFigureSteered(benchmark::State& state) {
    SceneTower tower(static_cast<int>(state.range(0)), true);
    const float top = static_cast<float>(state.range(0) / 4) * 0.2f + 1.0f;
    RunTurningTower(state, tower, [&](int frame) {
        tower.SteerHovering(0.02f * static_cast<float>(frame % 40) - 0.4f,
                            top - 0.005f * static_cast<float>(frame % 120));
    });
}
BENCHMARK(BM_SceneHandFigureSteered)->ArgNames({"figures"})->Arg(50)->Unit(benchmark::kMicrosecond);

// The same tower standing still while something else in the scene moves.
void BM_SceneTowerStill(benchmark::State& state) {
    SceneTower tower(static_cast<int>(state.range(0)), state.range(1) != 0);
    float x = 0;
    for (auto _ : state) {
        tower.NudgeElsewhere(x += 0.01f);
        tower.Render();
        benchmark::DoNotOptimize(tower.lastFrame().instances);
    }
}
BENCHMARK(BM_SceneTowerStill)
    ->ArgNames({"figures", "framed"})
    ->ArgsProduct({{50, 200}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// Four brick visuals (a cube and 29 followers each) put to sleep, moved and woken, and
// the frame drawn. Argument: figures in the stack.
void BM_SceneVisualsSleepAndWake(benchmark::State& state) {
    SceneTower tower(static_cast<int>(state.range(0)), true);
    float x = 0;
    for (auto _ : state) {
        x = x > 1 ? -1 : x + 0.01f;
        tower.SleepAndWakeHovering(x);
        tower.Render();
    }
    state.counters["renderers"] = static_cast<double>(tower.renderers());
}
BENCHMARK(BM_SceneVisualsSleepAndWake)->ArgNames({"figures"})->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
