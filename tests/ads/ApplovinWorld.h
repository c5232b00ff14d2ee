#pragma once

#include <string>
#include <vector>

#include "ads/ApplovinHelper.h"
#include "ads/RewardedVideoApplovin.h"
#include "ads/RewardedVideoLoader.h"
#include "consent/GDPR.h"
#include "engine/Time.h"
#include "sdk/EventLog.h"
#include "sdk/MediationSdk.h"
#include "sdk/SdkSettings.h"
#include "AdsWorld.h"

namespace ads_test {

// The facade over the real adapter and the mediation stand-in, all on the engine's
// driven clock: the log's stamps are engine milliseconds, so waits read off it.
class ApplovinWorld : public AdsWorld {
protected:
    static constexpr const char* UNIT = "a1b2c3d4e5f60718";

    void SetUp() override {
        AdsWorld::SetUp();
        sdk::Configure(sdk::SdkSettings::InFolder(dataDir()));
        sdk::EventLog::Shared().SetClock([] { return static_cast<int64_t>(engine::Time::realtimeSinceStartup() * 1000); });
        Sdk().Reset();
        Behave(1.0, 1.0, 5.0);
        Zentro::Ads::ApplovinHelper::ResetAll();
        Zentro::GDPR::ResetAll();
        UseOfflineFlag();
    }

    // The facade reads the device's offline flag as its connectivity.
    static void UseOfflineFlag() {
        Ads::internetAvailable = [] { return !engine::Device::Instance().IsOffline(); };
    }

    // Back to no adapter and no SDK set-up, for the next case of a table.
    void StartOver() {
        adapter.reset();
        ResetAds();
        Zentro::Ads::ApplovinHelper::ResetAll();
        Sdk().Reset();
        engine::Device::Instance().SetOffline(false);
        UseOfflineFlag();
    }
    void TearDown() override {
        adapter.reset();
        ResetAds();
        Zentro::Ads::ApplovinHelper::ResetAll();
        Zentro::GDPR::ResetAll();
        Sdk().Reset();
        engine::Device::Instance().SetOffline(false);
        sdk::EventLog::Shared().SetClock(nullptr);
        AdsWorld::TearDown();
        sdk::Configure(sdk::SdkSettings::LocalDefaults());
    }

    static sdk::MediationSdk& Sdk() { return sdk::MediationSdk::Instance(); }

    static void Behave(double fill, double latency, double video) {
        sdk::MediationSdkBehaviour behaviour;
        behaviour.fillRate = fill;
        behaviour.latencySeconds = latency;
        behaviour.videoSeconds = video;
        Sdk().SetBehaviour(behaviour);
    }

    // Start-up's registration: the SDK set up, the adapter made and put first.
    void StartAdapter() {
        Zentro::Ads::ApplovinHelper::Init("", {UNIT});
        adapter = Zentro::Ads::ApplovinHelper::GetRewardedVideo("", UNIT);
        Ads::Add(adapter, true);
        Tick();
    }

    // Engine seconds of each logged call of that name.
    std::vector<double> CallTimes(const std::string& call) const {
        std::vector<double> times;
        for (const auto& line : sdk::EventLog::ReadFile(sdk::EventLog::Shared().path())) {
            if (line.value("call", "") == call) times.push_back(line["t"].get<int64_t>() / 1000.0);
        }
        return times;
    }

    std::shared_ptr<Zentro::Ads::RewardedVideoApplovin> adapter;
};

}  // namespace ads_test
