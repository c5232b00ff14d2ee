// Ray queries against a brick tower: our grid world next to Bullet's
// btCollisionWorld on the same workloads, with the time ratio printed at the end;
// and one physics step of a turning, rising tower of colliders, kept in the
// tower's frame or in world space.

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ReferenceFrame.h"
#include "engine/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "physics/BoxCollider.h"
#include "physics/ColliderSync.h"
#include "physics/Physics.h"
#include "physics/PhysicsWorld.h"

namespace {

// Counts every call of the replaced operator new in the program; a benchmark reads it before and
// after its loop and reports the difference. Memory taken straight from malloc is not seen.
std::atomic<long long> gAllocations{0};

// Out of line so the compiler does not pair the inlined malloc of operator new
// with this free and warn about a mismatch that is not there.
[[gnu::noinline]] void Release(void* p) noexcept { std::free(p); }

}  // namespace

// These replace the global operators for the whole program, not just for the code here. Malloc may
// answer a size of 0 with null, which operator new must not return, hence at least one byte.
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, std::align_val_t align) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc wants a multiple of the alignment, so the size is rounded up: 40 bytes at 32
    // become (40 + 31) / 32 * 32 = 64.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
// Malloc and aligned_alloc memory both go back through free, so all the forms below can share one
// release.
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }

namespace {

using engine::Quaternion;
using engine::Vector3;

constexpr float kBrick = 0.2f;
// BulletAdapter tells a step ray from a check ray by this capacity, so the two sizes must stay
// different.
constexpr int kStepBuffer = 6;
constexpr int kCheckBuffer = 256;

// `direction` has length 1, which makes `length` the distance covered.
struct Ray {
    Vector3 origin;
    Vector3 direction;
    float length;
};

// 2 x 2 cubes a layer around the vertical axis, turned by `yaw` degrees.
struct TowerLayout {
    Quaternion turn;
    std::vector<Vector3> centres;

    TowerLayout(int bricks, float yaw) : turn(Quaternion::Euler(0, yaw, 0)) {
        for (int i = 0; i < bricks; ++i) centres.push_back(Centre(i, turn));
    }

    // The turn is applied to the offset from the axis, and the height is added after. Brick 5 is
    // the second of layer 1: offset (0.1, -0.1) in x and z before the turn, height 0.1 + 0.2 =
    // 0.3. Static, so that a turning tower can work out new poses without building a layout.
    static Vector3 Centre(int brick, const Quaternion& turn) {
        constexpr float kSigns[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
        const float y = kBrick / 2 + kBrick * static_cast<float>(brick / 4);
        return turn * Vector3{kSigns[brick % 4][0] * kBrick / 2, 0, kSigns[brick % 4][1] * kBrick / 2} +
               Vector3{0, y, 0};
    }

    // One ray a brick, straight down from its centre. At length 1.0 it crosses the brick's own box
    // and reaches the centre of the fifth one below: from layer 10 at 2.1 down to layer 5 at 1.1.
    // That is six boxes, as many as kStepBuffer holds.
    std::vector<Ray> StepRays() const {
        std::vector<Ray> rays;
        for (const Vector3& c : centres) rays.push_back({c, Vector3::down(), 1.0f});
        return rays;
    }

    // Four rays from the axis at each of 100 heights, 0 to 9.9, so 400 whatever the size of the
    // tower. Each diagonal points at one of the four columns of bricks.
    std::vector<Ray> CheckRays() const {
        const Vector3 r = turn * Vector3::right();
        const Vector3 f = turn * Vector3::forward();
        const Vector3 diagonals[4] = {(r + f).normalized(), (r - f).normalized(), (f - r).normalized(),
                                      (-r - f).normalized()};
        std::vector<Ray> rays;
        for (int step = 0; step < 100; ++step)
            for (const Vector3& d : diagonals) rays.push_back({{0, 0.1f * static_cast<float>(step), 0}, d, 1.0f});
        return rays;
    }
};

class OurTower {
public:
    // Ids are kept in the order of the layout, so `ids()[i]` is brick i; BM_Ours_TurnTower pairs
    // poses with ids by that index.
    explicit OurTower(const TowerLayout& layout) {
        for (const Vector3& c : layout.centres)
            ids_.push_back(world_.AddBox(
                {.center = c, .rotation = layout.turn, .halfExtents = {kBrick / 2, kBrick / 2, kBrick / 2}}));
    }

    int Cast(const Ray& ray, std::span<physics::RaycastHit> hits) {
        return world_.RaycastNonAlloc(ray.origin, ray.direction, hits, ray.length);
    }

    physics::PhysicsWorld& world() { return world_; }
    const std::vector<physics::ColliderId>& ids() const { return ids_; }

private:
    physics::PhysicsWorld world_;
    std::vector<physics::ColliderId> ids_;
};

btVector3 ToBullet(const Vector3& v) { return {v.x, v.y, v.z}; }

// Static boxes in a dbvt broad phase, optimised before timing; one reused
// all-hits callback whose arrays keep their capacity between queries.
class BulletTower {
public:
    explicit BulletTower(const TowerLayout& layout)
        : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &configuration_),
          shape_(btVector3(kBrick / 2, kBrick / 2, kBrick / 2)), callback_(btVector3(), btVector3()) {
        const btQuaternion turn(layout.turn.x, layout.turn.y, layout.turn.z, layout.turn.w);
        for (const Vector3& c : layout.centres) {
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(&shape_);
            object->setWorldTransform(btTransform(turn, ToBullet(c)));
            object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            // Static objects are masked from one another, so touching bricks form no pairs; a ray,
            // with Bullet's default filters, still meets them.
            world_.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                      btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            objects_.push_back(std::move(object));
        }
        world_.updateAabbs();
        broadphase_.optimize();
    }

    ~BulletTower() {
        // The world holds plain pointers, and `objects_` is destroyed before `world_`, whose
        // destructor still walks the objects left in it.
        for (auto& object : objects_) world_.removeCollisionObject(object.get());
    }

    // Bullet reports all hits in no set order; this keeps the N nearest in `hits`, sorted by
    // distance, and returns how many were kept. Entries past that count are left from earlier use.
    template <std::size_t N>
    int Cast(const Ray& ray, std::array<std::pair<btScalar, const btCollisionObject*>, N>& hits) {
        const btVector3 from = ToBullet(ray.origin);
        const btVector3 to = ToBullet(ray.origin + ray.direction * ray.length);
        // Bullet appends to these arrays, so the last query's hits must go first.
        callback_.m_collisionObjects.resize(0);
        callback_.m_hitNormalWorld.resize(0);
        callback_.m_hitPointWorld.resize(0);
        callback_.m_hitFractions.resize(0);
        callback_.m_collisionObject = nullptr;
        callback_.m_closestHitFraction = 1;
        // The callback works out hit points from its own copy of the two ends, so they must match
        // the ray passed to rayTest.
        callback_.m_rayFromWorld = from;
        callback_.m_rayToWorld = to;
        world_.rayTest(from, to, callback_);
        const int found = callback_.m_hitFractions.size();
        for (int i = 0; i < found; ++i) {
            std::pair<btScalar, const btCollisionObject*> hit{callback_.m_hitFractions[i] * ray.length,
                                                              callback_.m_collisionObjects[i]};
            // Insertion into a sorted buffer. With N = 2 and distances 0.5, 0.3, 0.4: 0.5 takes
            // slot 0, 0.3 moves it to slot 1, then 0.4 finds the buffer full, starts at slot 1 and
            // overwrites 0.5, leaving 0.3 and 0.4.
            const int kept = std::min(i, static_cast<int>(N));
            // A full buffer turns away a hit no nearer than its last, so on a tie the earlier one
            // stays.
            if (kept == static_cast<int>(N) && hit.first >= hits[N - 1].first) continue;
            int slot = std::min(kept, static_cast<int>(N) - 1);
            while (slot > 0 && hits[slot - 1].first > hit.first) {
                hits[slot] = hits[slot - 1];
                --slot;
            }
            hits[slot] = hit;
        }
        return std::min(found, static_cast<int>(N));
    }

private:
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    // The world is built with pointers to the three members above it, so they must be declared
    // first and outlive it.
    btCollisionWorld world_;
    btBoxShape shape_;
    btCollisionWorld::AllHitsRayResultCallback callback_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

enum class Workload { OneRay, StepPass, CheckPass };

// OneRay and StepPass use the same rays; they differ in how many RunWorkload casts per iteration.
std::vector<Ray> RaysFor(Workload workload, const TowerLayout& layout) {
    switch (workload) {
        case Workload::OneRay:
        case Workload::StepPass: return layout.StepRays();
        case Workload::CheckPass: return layout.CheckRays();
    }
    return {};
}

int BufferFor(Workload workload) { return workload == Workload::CheckPass ? kCheckBuffer : kStepBuffer; }

// One iteration is one ray (OneRay, cycling over the bricks) or a whole pass.
template <typename Tower, typename Hits>
void RunWorkload(benchmark::State& state, Workload workload, Tower& tower, Hits& hits, int capacity) {
    const TowerLayout layout(static_cast<int>(state.range(0)), static_cast<float>(state.range(1)));
    const std::vector<Ray> rays = RaysFor(workload, layout);
    std::size_t next = 0;
    long long hitCount = 0;
    long long queries = 0;
    // Read after the rays are made, to leave their allocations out.
    const long long allocationsBefore = gAllocations.load();
    for (auto _ : state) {
        if (workload == Workload::OneRay) {
            hitCount += tower.Cast(rays[next], hits, capacity);
            next = next + 1 == rays.size() ? 0 : next + 1;
            ++queries;
        } else {
            for (const Ray& ray : rays) hitCount += tower.Cast(ray, hits, capacity);
            queries += static_cast<long long>(rays.size());
        }
        benchmark::DoNotOptimize(hits);
    }
    const long long allocations = gAllocations.load() - allocationsBefore;
    // At least 1, so a run without iterations does not divide by zero.
    state.counters["allocs_per_query"] = static_cast<double>(allocations) / static_cast<double>(std::max(1LL, queries));
    state.counters["hits_per_query"] = static_cast<double>(hitCount) / static_cast<double>(std::max(1LL, queries));
}

// Gives both towers one Cast signature for RunWorkload; here the capacity just cuts the span to
// size.
struct OursAdapter {
    explicit OursAdapter(const TowerLayout& layout) : tower(layout) {}
    OurTower tower;
    int Cast(const Ray& ray, std::array<physics::RaycastHit, kCheckBuffer>& hits, int capacity) {
        return tower.Cast(ray, std::span<physics::RaycastHit>(hits.data(), static_cast<std::size_t>(capacity)));
    }
};

// BulletTower takes its buffer size as a template argument, so the run-time capacity picks one of
// two arrays: 6 entries go to `stepHits`, 256 to the caller's `hits`.
struct BulletAdapter {
    explicit BulletAdapter(const TowerLayout& layout) : tower(layout) {}
    BulletTower tower;
    std::array<std::pair<btScalar, const btCollisionObject*>, kStepBuffer> stepHits;
    int Cast(const Ray& ray, std::array<std::pair<btScalar, const btCollisionObject*>, kCheckBuffer>& hits,
             int capacity) {
        if (capacity == kStepBuffer) return tower.Cast(ray, stepHits);
        return tower.Cast(ray, hits);
    }
};

void BM_Ours(benchmark::State& state, Workload workload) {
    OursAdapter adapter(TowerLayout(static_cast<int>(state.range(0)), static_cast<float>(state.range(1))));
    std::array<physics::RaycastHit, kCheckBuffer> hits;
    RunWorkload(state, workload, adapter, hits, BufferFor(workload));
}

void BM_Bullet(benchmark::State& state, Workload workload) {
    auto adapter = std::make_unique<BulletAdapter>(
        TowerLayout(static_cast<int>(state.range(0)), static_cast<float>(state.range(1))));
    std::array<std::pair<btScalar, const btCollisionObject*>, kCheckBuffer> hits;
    RunWorkload(state, workload, *adapter, hits, BufferFor(workload));
}

// The cost of following the turning tower: every brick gets a new pose.
void BM_Ours_TurnTower(benchmark::State& state) {
    const int bricks = static_cast<int>(state.range(0));
    OurTower tower(TowerLayout(bricks, 0));
    // Sized before the count starts, so the loop reuses the one buffer.
    std::vector<physics::Pose> poses(tower.ids().size());
    float yaw = 0;
    const long long allocationsBefore = gAllocations.load();
    for (auto _ : state) {
        yaw += 1.5f;
        const Quaternion turn = Quaternion::Euler(0, yaw, 0);
        for (std::size_t i = 0; i < poses.size(); ++i) poses[i] = {TowerLayout::Centre(static_cast<int>(i), turn), turn};
        tower.world().SetPoses(tower.ids(), poses);
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(gAllocations.load() - allocationsBefore) / static_cast<double>(state.iterations());
}

// A tower as the game builds it: a turning container holds the rising stack, whose
// figures hold four bricks each, a 2 x 2 layer a figure.
class ColliderTower {
public:
    ColliderTower(int figures, bool inStackFrame) {
        container_ = engine::GameObject::Create("Container");
        stack_ = engine::GameObject::Create("Stack", container_->transform());
        // Decides what BM_TowerStep compares: colliders kept in the frame of the stack, or in
        // world space.
        if (inStackFrame) engine::ReferenceFrame::Announce(*stack_->transform());
        for (int f = 0; f < figures; ++f) {
            engine::GameObject* figure = engine::GameObject::Create("Figure", stack_->transform());
            figure->transform()->SetLocalPosition({0, kBrick / 2 + kBrick * static_cast<float>(f), 0});
            for (int b = 0; b < 4; ++b) {
                engine::GameObject* brick = engine::GameObject::Create("Brick", figure->transform());
                // The figure already stands at the centre of its layer and Centre(b) adds 0.1 for
                // layer 0; taking that off leaves the brick at local height 0.
                brick->transform()->SetLocalPosition(TowerLayout::Centre(b, Quaternion::identity()) -
                                                     Vector3{0, kBrick / 2, 0});
                brick->AddComponent<physics::BoxCollider>()->SetSize({kBrick, kBrick, kBrick});
                bricks_.push_back(brick->transform());
            }
        }
        physics::ColliderSync::Default().SyncAll();
    }

    // What the game does each frame before the physics step.
    void TurnAndRise() {
        // Only these two transforms are moved, by 10 degrees a second at 60 frames a second, yet
        // every brick's world pose changes with them.
        container_->transform()->Rotate({0, 10.0f / 60.0f, 0});
        stack_->transform()->Translate({0, 0.001f, 0});
    }

    // Every figure's step: a ray down from each of its bricks, from where the brick is.
    long long CastDown(std::span<physics::RaycastHit> hits) {
        long long found = 0;
        for (const engine::Transform* brick : bricks_)
            found += physics::Physics::RaycastNonAlloc(brick->position(), Vector3::down(), hits, 1.0f);
        return found;
    }

private:
    engine::GameObject* container_ = nullptr;
    engine::GameObject* stack_ = nullptr;
    std::vector<const engine::Transform*> bricks_;
};

void BM_TowerStep(benchmark::State& state) {
    // Declared before the tower, so that it exists when the objects are created and is destroyed
    // last.
    engine::Engine engine;
    const bool inStackFrame = state.range(1) != 0;
    ColliderTower tower(static_cast<int>(state.range(0)), inStackFrame);
    std::array<physics::RaycastHit, kStepBuffer> hits;
    const std::uint64_t pushesBefore = physics::ColliderSync::Default().posePushes();
    long long found = 0;
    for (auto _ : state) {
        tower.TurnAndRise();
        // Comes after the move and before the rays, so that the colliders are where the bricks are
        // when the rays start.
        physics::ColliderSync::Default().SyncAll();
        found += tower.CastDown(hits);
        benchmark::DoNotOptimize(hits);
    }
    const double steps = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["pushes_per_step"] =
        static_cast<double>(physics::ColliderSync::Default().posePushes() - pushesBefore) / steps;
    state.counters["hits_per_step"] = static_cast<double>(found) / steps;
}

// Each of our runs is registered right before Bullet's on the same tower, so
// on a shared machine the two meet much the same load and the ratio holds.
void RegisterTowerBenchmarks() {
    const std::pair<const char*, Workload> workloads[] = {
        {"OneRay", Workload::OneRay}, {"StepPass", Workload::StepPass}, {"CheckPass", Workload::CheckPass}};
    for (const auto& [name, workload] : workloads) {
        for (int bricks : {300, 1500}) {
            for (int yaw : {0, 37}) {
                const Workload w = workload;
                // PrintRatios finds its pairs by these two prefixes and what follows them, so both
                // names must keep the same tail.
                benchmark::RegisterBenchmark((std::string("BM_Ours/") + name).c_str(),
                                             [w](benchmark::State& state) { BM_Ours(state, w); })
                    ->Args({bricks, yaw})
                    ->ArgNames({"bricks", "yaw"});
                benchmark::RegisterBenchmark((std::string("BM_Bullet/") + name).c_str(),
                                             [w](benchmark::State& state) { BM_Bullet(state, w); })
                    ->Args({bricks, yaw})
                    ->ArgNames({"bricks", "yaw"});
            }
        }
    }
    benchmark::RegisterBenchmark("BM_Ours_TurnTower", BM_Ours_TurnTower)->Arg(300)->Arg(1500);
    benchmark::RegisterBenchmark("BM_TowerStep", BM_TowerStep)
        ->Args({200, 0})
        ->Args({200, 1})
        ->ArgNames({"figures", "frame"})
        ->Unit(benchmark::kMicrosecond);
}

// Remembers each run's time so the ours / Bullet ratio can be printed last.
// With --benchmark_repetitions the medians are compared, which a busy machine
// disturbs least.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Collects times on the way to the usual console output. Repeated runs share a name, so
    // `times_` ends with the last of them, while the median arrives as an aggregate of its own.
    // Runs that ended in an error are left out.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Iteration) times_[run.run_name.str()] = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[run.run_name.str()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        const auto& times = medians_.empty() ? times_ : medians_;
        for (const auto& [name, ours] : times) {
            // The prefix is 8 characters long: "BM_Ours/OneRay/bricks:300/yaw:0" looks up
            // "BM_Bullet/OneRay/bricks:300/yaw:0". BM_Ours_TurnTower has an underscore where the
            // slash would be, so it is passed over.
            if (name.rfind("BM_Ours/", 0) != 0) continue;
            auto bullet = times.find("BM_Bullet/" + name.substr(8));
            // A filter on the command line can leave a run without its partner; such a run gets no
            // ratio.
            if (bullet == times.end() || bullet->second <= 0) continue;
            // Below 1, ours took less time: 50 against 200 prints 0.2500.
            std::printf("ratio ours/bullet %-40s %.4f\n", name.substr(8).c_str(), ours / bullet->second);
        }
    }

private:
    std::map<std::string, double> times_;
    std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    RegisterTowerBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
