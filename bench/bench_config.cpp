/*
 * Times single lookups through FlexValues with a remote container beside the built-in one. A
 * shared fixture writes the remote values to a temporary file, points the remote config at it and
 * runs the main thread queue until they are loaded. It is built on the first call to Setup,
 * outside the timed loops, and lives until the program exits.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "config/FirebaseHelper.h"
#include "config/FlexValues.h"
#include "config/ValuesContainerDefault.h"
#include "config/ValuesContainerFirebase.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "sdk/RemoteConfig.h"
#include "sdk/SdkSettings.h"

namespace {

using Zentro::FlexValues;

// "game_mode" and "coefMax" have other values in the remote file (1 against 0, 3.0 against 2.0);
// "dc_mode" and "balance" are found only here.
const char* DEFAULTS = R"({"entries": [
    {"type": "Long", "key": "game_mode", "value": 0},
    {"type": "Long", "key": "dc_mode", "value": 2},
    {"type": "String", "key": "balance", "value": "e;m;h"},
    {"type": "Double", "key": "coefMax", "value": 2.0}
]})";

// The list the game reads through once the remote service is up: [defaults, remote],
// with "game_mode" sent remotely and "dc_mode" only built in.
struct TwoContainers {
    TwoContainers() {
        engine::Log::SetEchoLevel(engine::LogLevel::Error);
        folder = std::filesystem::temp_directory_path() / "turnstack-bench-config";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // anything reads it.
        std::ofstream(folder / "remote.json") << R"({"game_mode": 1, "coefMax": 3.0})";
        auto settings = sdk::SdkSettings::InFolder(folder / "data");
        settings.remoteConfigPath = (folder / "remote.json").string();
        sdk::Configure(settings);
        sdk::RemoteConfigTransport transport;
        transport.networkReachable = [] { return true; };
        sdk::RemoteConfig::DefaultInstance().SetTransport(transport);

        defaults = std::make_shared<Zentro::ValuesContainerDefault>(
            Zentro::ValuesContainerDefaultData::FromJson(nlohmann::json::parse(DEFAULTS)), folder / "cache");
        remote = std::make_shared<Zentro::ValuesContainerFirebase>();
        FlexValues::Setup({defaults, remote});
        // No engine runs here to drain the queue, so the loop does. It gives up after 100 passes;
        // the benchmarks check `loaded()` themselves.
        for (int i = 0; i < 100 && !remote->loaded(); ++i) engine::MainThreadQueue::Instance().RunPending();
    }
    ~TwoContainers() {
        FlexValues::ResetAll();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    std::shared_ptr<Zentro::ValuesContainerDefault> defaults;
    std::shared_ptr<Zentro::ValuesContainerFirebase> remote;
};

TwoContainers& Setup() {
    static TwoContainers containers;
    return containers;
}

void BM_GetLongRemoteValue(benchmark::State& state) {
    // After SkipWithError the timed loop below runs no iteration, so an unloaded container gives
    // an error instead of a misleading time.
    if (!Setup().remote->loaded()) state.SkipWithError("the remote container did not load");
    for (auto _ : state) benchmark::DoNotOptimize(FlexValues::GetLong("game_mode"));
}
BENCHMARK(BM_GetLongRemoteValue);

void BM_GetLongBuiltInValue(benchmark::State& state) {
    if (!Setup().remote->loaded()) state.SkipWithError("the remote container did not load");
    for (auto _ : state) benchmark::DoNotOptimize(FlexValues::GetLong("dc_mode"));
}
BENCHMARK(BM_GetLongBuiltInValue);

void BM_GetStringBuiltInValue(benchmark::State& state) {
    if (!Setup().remote->loaded()) state.SkipWithError("the remote container did not load");
    for (auto _ : state) benchmark::DoNotOptimize(FlexValues::GetString("balance"));
}
BENCHMARK(BM_GetStringBuiltInValue);

}  // namespace

BENCHMARK_MAIN();
