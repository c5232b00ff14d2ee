/*
 * Sets up the shared ad and consent services for one test, records what they deliver and puts them
 * back afterwards. SetUp points the settings at the test's folder, resets the services and then
 * connects the recorders; TearDown undoes this while the engine is still there. Tests usually call
 * Behave, then Initialize, and compare the recorded lists with the lines Logged reads back from
 * the event log.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/Device.h"
#include "engine/Time.h"
#include "sdk/ConsentFormService.h"
#include "sdk/EventLog.h"
#include "sdk/MediationSdk.h"
#include "sdk/SdkSettings.h"
#include "support/TestWorld.h"

// The mediation stand-in over a headless engine: its clock is the engine's driven
// clock, its event log in the test's folder with engine-time stamps, and every event
// it delivers recorded by name in arrival order.
class MediationWorld : public TestWorld {
protected:
    static constexpr const char* UNIT = "0123456789abcdef";

    void SetUp() override {
        TestWorld::SetUp();
        // Needs the base SetUp to have run first, since the settings are built from the test's own
        // folder.
        sdk::Configure(sdk::SdkSettings::InFolder(dataDir()));
        // Engine time is in seconds and the log wants whole milliseconds, so 1.5 seconds is
        // stamped 1500.
        sdk::EventLog::Shared().SetClock([] { return static_cast<int64_t>(engine::Time::realtimeSinceStartup() * 1000); });
        Sdk().Reset();
        sdk::ConsentFormService::Instance().Reset();
        Record();
    }
    void TearDown() override {
        Sdk().Reset();
        sdk::ConsentFormService::Instance().Reset();
        engine::Device::Instance().ResetOverrides();
        // The clock reads engine time, so it is taken out before the base class shuts the engine
        // down.
        sdk::EventLog::Shared().SetClock(nullptr);
        TestWorld::TearDown();
        sdk::Configure(sdk::SdkSettings::LocalDefaults());
    }

    static sdk::MediationSdk& Sdk() { return sdk::MediationSdk::Instance(); }

    // Builds a fresh behaviour each time, so whatever is not set here returns to its default,
    // including a key set earlier.
    void Behave(double fill, double latency = 1.0, double video = 5.0) {
        sdk::MediationSdkBehaviour behaviour;
        behaviour.fillRate = fill;
        behaviour.latencySeconds = latency;
        behaviour.videoSeconds = video;
        behaviour.ecpm = 10.0;
        Sdk().SetBehaviour(behaviour);
    }

    void Initialize() {
        Sdk().InitializeSdk({UNIT});
        Tick();
    }

    // The log's lines of one call, in order.
    std::vector<nlohmann::json> Logged(const std::string& call) const {
        std::vector<nlohmann::json> found;
        // Reads the file anew on each call, so lines written since the last look are included.
        for (auto& line : sdk::EventLog::ReadFile(sdk::EventLog::Shared().path())) {
            // A line without a "call" entry counts as an empty name instead of throwing.
            if (line.value("call", "") == call) found.push_back(line);
        }
        return found;
    }

    std::vector<std::string> events;
    std::vector<sdk::MediationErrorInfo> errors;
    std::vector<sdk::MediationAdInfo> ads;

private:
    void Record() {
        // Builds one handler per event name. The name is kept as a bare pointer, which is fine for
        // the string literals passed below.
        auto ad = [this](const char* name) {
            return [this, name](const std::string&, const sdk::MediationAdInfo& info) {
                events.push_back(name);
                ads.push_back(info);
            };
        };
        connections_.emplace_back(Sdk().onRewardedAdLoaded.Connect(ad("loaded")));
        connections_.emplace_back(Sdk().onRewardedAdDisplayed.Connect(ad("displayed")));
        connections_.emplace_back(Sdk().onRewardedAdRevenuePaid.Connect(ad("revenue")));
        connections_.emplace_back(Sdk().onRewardedAdReceivedReward.Connect(ad("reward")));
        connections_.emplace_back(Sdk().onRewardedAdHidden.Connect(ad("hidden")));
        connections_.emplace_back(
            Sdk().onRewardedAdLoadFailed.Connect([this](const std::string&, const sdk::MediationErrorInfo& error) {
                events.push_back("loadFailed");
                errors.push_back(error);
            }));
        // This event carries both an error and an ad, and just the error is kept.
        connections_.emplace_back(Sdk().onRewardedAdDisplayFailed.Connect(
            [this](const std::string&, const sdk::MediationErrorInfo& error, const sdk::MediationAdInfo&) {
                events.push_back("displayFailed");
                errors.push_back(error);
            }));
        connections_.emplace_back(Sdk().onSdkInitialized.Connect([this] { events.push_back("initialized"); }));
    }

    // The handlers capture this fixture while the SDK object outlives it, so the connections are
    // held here and end with the test.
    std::vector<engine::ScopedConnection> connections_;
};
