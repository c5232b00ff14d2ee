/*
 * Delays and repeats ad loads through one component per ad unit, found in a file-local map. A
 * request finds or creates the component, hands it an action and makes sure a coroutine is
 * running. The coroutine waits, raises the next wait, holds until the ready check passes, then
 * runs the action.
 */
#include "ads/RewardedVideoLoader.h"

#include <algorithm>
#include <map>

#include "ads/Ads.h"
#include "ads/ApplovinHelper.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "sdk/MediationSdk.h"

namespace Zentro::Ads {

namespace {

std::map<std::string, engine::Handle<RewardedVideoLoader>>& Loaders() {
    static std::map<std::string, engine::Handle<RewardedVideoLoader>> loaders;
    return loaders;
}

bool ReadyToLoad() { return Ads::IsOnline() && ApplovinHelper::inited(); }

}  // namespace

RewardedVideoLoader* RewardedVideoLoader::Find(const std::string& adUnitId) {
    auto found = Loaders().find(adUnitId);
    return found == Loaders().end() ? nullptr : found->second.get();
}

RewardedVideoLoader* RewardedVideoLoader::Request(const std::string& adUnitId, LoadAction action) {
    RewardedVideoLoader* loader = Find(adUnitId);
    if (!loader) {
        if (!engine::Engine::CurrentOrNull()) {
            engine::Log::Error("RewardedVideoLoader: no engine runs; the load of " + adUnitId + " is dropped");
            return nullptr;
        }
        engine::GameObject* object = engine::GameObject::Create(OBJECT_NAME);
        engine::DontDestroyOnLoad(object);
        loader = object->AddComponent<RewardedVideoLoader>();
        loader->adUnitId = adUnitId;
        Loaders()[adUnitId] = loader;
    }
    // Replaced even while a routine waits, so several requests during one wait end in a single run
    // of the newest action.
    loader->loadAction = std::move(action);
    if (!loader->loadRoutine_.IsRunning()) loader->loadRoutine_ = loader->StartRoutine(loader->LoadRoutine());
    return loader;
}

void RewardedVideoLoader::ResetRetry(const std::string& adUnitId) {
    if (RewardedVideoLoader* loader = Find(adUnitId)) loader->retryTime = FIRST_RETRY_SECONDS;
}

engine::Routine RewardedVideoLoader::LoadRoutine() {
    co_await engine::RealSeconds{static_cast<double>(retryTime)};
    // Raised after the wait was taken, so it affects the next request: 16 gives 32, and 32 gives
    // min(64, 32) = 32.
    retryTime = std::min(retryTime * 2, MAX_RETRY_SECONDS);
    while (!ReadyToLoad()) co_await engine::RealSeconds{OFFLINE_WAIT_SECONDS};
    // Cleared before the action runs, so a request made inside it can start a new routine.
    loadRoutine_ = {};
    if (sdk::MediationSdk::Instance().IsRewardedAdReady(adUnitId)) engine::Log::Error(ERROR_ALREADY_READY);
    if (loadAction) loadAction();
}

}  // namespace Zentro::Ads
