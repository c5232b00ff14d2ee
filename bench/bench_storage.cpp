#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/StoredSettings.h"
#include "storage/DataStorage.h"

// Every allocation of the process is counted, so a benchmark can report how many its
// loop made per iteration.
namespace {
std::atomic<long long> allocationCount{0};

// Kept out of line so the compiler does not pair the inlined free() with operator new.
[[gnu::noinline]] void Release(void* memory) noexcept { std::free(memory); }
}  // namespace

void* operator new(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { Release(memory); }
void operator delete(void* memory, std::size_t) noexcept { Release(memory); }

namespace {

using Zentro::DataStorage;

// Reports allocations made while the timed loop ran, per iteration.
class AllocationCounter {
public:
    explicit AllocationCounter(benchmark::State& state) : state_(state), start_(allocationCount.load()) {}
    ~AllocationCounter() {
        double made = static_cast<double>(allocationCount.load() - start_);
        state_.counters["allocations_per_op"] =
            benchmark::Counter(made / static_cast<double>(state_.iterations()));
    }

private:
    benchmark::State& state_;
    long long start_;
};

std::filesystem::path FreshFolder(const char* name) {
    auto folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(folder);
    return folder;
}

void BM_GetIntCachedKey(benchmark::State& state) {
    DataStorage::ResetRunState();
    DataStorage::SetInt("UserProgress.coins", 120, false);
    DataStorage::GetInt("UserProgress.coins", false, 0);
    AllocationCounter allocations(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(DataStorage::GetInt("UserProgress.coins", false, 0));
    }
}
BENCHMARK(BM_GetIntCachedKey);

void BM_SetIntExistingKey(benchmark::State& state) {
    DataStorage::ResetRunState();
    DataStorage::SetInt("UserProgress.coins", 0, false);
    int value = 0;
    AllocationCounter allocations(state);
    for (auto _ : state) {
        DataStorage::SetInt("UserProgress.coins", ++value, false);
    }
}
BENCHMARK(BM_SetIntExistingKey);

// One forced save of 1,000 changed keys: one committed transaction in the SQLite store.
void BM_ForcedSave1000DirtyKeys(benchmark::State& state) {
    auto folder = FreshFolder("turnstack-bench-storage");
    auto& store = engine::StoredSettings::Instance();
    if (!store.Open(folder)) {
        state.SkipWithError("cannot open the stored settings");
        return;
    }
    DataStorage::ResetRunState();
    std::vector<std::string> keys;
    for (int i = 0; i < 1000; ++i) keys.push_back("Bench.key" + std::to_string(i));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (const auto& key : keys) DataStorage::SetInt(key, round, false);
        state.ResumeTiming();
        DataStorage::ForcedSave();
    }
    state.counters["keys_per_save"] = 1000;
    store.Close();
    DataStorage::ResetRunState();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ForcedSave1000DirtyKeys)->Unit(benchmark::kMillisecond);

// What the main thread pays for a save of the few keys a scored brick changes: the
// whole committed transaction when flushing itself, a hand-over when the store's
// writer does it. The writer is drained outside the timing, so each round starts idle.
void FlushThreeKeys(benchmark::State& state, bool inBackground) {
    auto folder = FreshFolder("turnstack-bench-flush");
    engine::StoredSettings store;
    if (!store.Open(folder)) {
        state.SkipWithError("cannot open the stored settings");
        return;
    }
    int64_t round = 0;
    for (auto _ : state) {
        ++round;
        store.SetInt("UserProgress.score", round);
        store.SetInt("UserProgress.best", round);
        store.SetInt("UserProgress.coins", round);
        if (inBackground) {
            store.FlushInBackground();
            state.PauseTiming();
            store.WaitForWrites();
            state.ResumeTiming();
        } else {
            store.Flush();
        }
    }
    store.Close();
    std::filesystem::remove_all(folder);
}

void BM_FlushThreeKeysOnTheCaller(benchmark::State& state) { FlushThreeKeys(state, false); }
BENCHMARK(BM_FlushThreeKeysOnTheCaller)->Unit(benchmark::kMicrosecond);

void BM_FlushThreeKeysInBackground(benchmark::State& state) { FlushThreeKeys(state, true); }
BENCHMARK(BM_FlushThreeKeysInBackground)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetEchoLevel(engine::LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
