/*
 * Shared fixture for the ads tests, with an analytics recorder and remote values it can control.
 * The facade, the manager, the clock and the helpers around them keep static state that would leak
 * from one test to the next, so SetUp resets the ads classes before use and TearDown resets them
 * again with the rest. A derived fixture must call this SetUp before its own steps and this
 * TearDown after its own.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/Ads.h"
#include "ads/AdsManager.h"
#include "ads/FullscreenAdsTimer.h"
#include "analytics/Analytics.h"
#include "analytics/IAnalyticsSystem.h"
#include "config/FirebaseHelper.h"
#include "config/FlexValues.h"
#include "engine/Device.h"
#include "frame/EngineEventsHelper.h"
#include "support/FakeRemoteValues.h"
#include "support/TestWorld.h"
#include "FakeRewardedVideo.h"

namespace ads_test {

using Zentro::Ads::Ads;
using Zentro::Ads::AdsManager;
using Zentro::Ads::FullscreenAdsTimer;
using Zentro::Analytics::AnalyticsData;
using Zentro::Analytics::AnalyticsEvent;
using Zentro::Analytics::AnalyticsValue;

struct SentEvent {
    std::string name;
    AnalyticsData data;
};

// Keeps every event the hub delivers.
class EventRecorder : public Zentro::Analytics::IAnalyticsSystem {
public:
    std::vector<SentEvent> events;

    void Init(const std::string&) override {}
    void AddParameter(const std::string&, const AnalyticsValue&) override {}
    void RemoveParameter(const std::string&) override {}
    // Both send overloads store the same shape, so a lookup by name finds an event whichever way
    // it was sent.
    void SendEvent(const std::string& name, const AnalyticsData& data) override { events.push_back({name, data}); }
    void SendEvent(const AnalyticsEvent& event) override { events.push_back({event.name, event.data}); }
    void Flush() override {}
    void OnConsentStateChanged(Zentro::GDPR::State) override {}
    void Reset() override {}

    // Returns copies in the order of arrival, so the result stays valid after a test clears the
    // recorded events. It is empty when no event has that name.
    std::vector<SentEvent> Named(const std::string& name) const {
        std::vector<SentEvent> found;
        for (const auto& event : events) {
            if (event.name == name) found.push_back(event);
        }
        return found;
    }
};

// A fresh facade, manager and clock over the headless engine, with analytics
// recorded and remote values under the test's control.
class AdsWorld : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        engine::Device::Instance().SetDataFolderOverride(dataDir());
        ResetAds();
        Zentro::Analytics::Analytics::ResetRunState();
        Zentro::Analytics::Analytics::Connect(recorder);
        Zentro::FlexValues::ResetAll();
        Zentro::FlexValues::Setup({remote});
    }
    void TearDown() override {
        ResetAds();
        Zentro::Analytics::Analytics::ResetRunState();
        Zentro::FlexValues::ResetAll();
        Zentro::FirebaseHelper::ResetAll();
        Zentro::EngineEventsHelper::ResetAll();
        // The overridden folder belongs to TestWorld, so the override is lifted before the base
        // tears down.
        engine::Device::Instance().SetDataFolderOverride({});
        TestWorld::TearDown();
    }

    // Resets the three together. Table tests that need the manager's subscriptions to survive
    // between rows call Ads::ResetAll alone instead.
    static void ResetAds() {
        AdsManager::ResetAll();
        FullscreenAdsTimer::ResetAll();
        Ads::ResetAll();
    }

    // Appends to the facade's list, so call order is the order in which sources are tried. The
    // returned pointer is the registered object itself, which lets a test change its readiness or
    // answer a show later.
    std::shared_ptr<FakeRewardedVideo> AddSource(bool available, bool loading = false, double bid = 0) {
        auto source = std::make_shared<FakeRewardedVideo>(available, loading, bid);
        Ads::Add(source);
        return source;
    }

    // GoogleTest builds a new fixture object for each test, so recorded events do not carry over.
    std::shared_ptr<EventRecorder> recorder = std::make_shared<EventRecorder>();
    std::shared_ptr<FakeRemoteValues> remote = std::make_shared<FakeRemoteValues>();
};

}  // namespace ads_test
