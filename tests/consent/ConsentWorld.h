/*
 * Supplies the fixture and fakes that let consent tests run in process. ConsentWorld resets the
 * shared services, connects an EventRecorder and fake remote values, and StartConsent() wires
 * FakePopup into a new ConsentInitializer and starts its routine. The flow then calls back into
 * the fakes: Show() records the request and prepares the button, and TapAccept() sends the answer
 * through the real button component. Most services here are process-wide, so TearDown() has to
 * undo what SetUp() and the test changed.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analytics/Analytics.h"
#include "analytics/IAnalyticsSystem.h"
#include "config/FirebaseHelper.h"
#include "config/FlexValues.h"
#include "consent/ConsentInitializer.h"
#include "consent/ConsentPlatformDefault.h"
#include "consent/GDPR.h"
#include "consent/GDPRButtonConsent.h"
#include "consent/IConsentPopup.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/StoredSettings.h"
#include "frame/EngineEventsHelper.h"
#include "sdk/ConsentFormService.h"
#include "sdk/MediationSdk.h"
#include "sdk/SdkSettings.h"
#include "storage/DataStorage.h"
#include "support/FakeRemoteValues.h"
#include "support/TestWorld.h"

namespace consent_test {

using Zentro::GDPR;
using State = GDPR::State;

// Every event the analytics hub delivers, by name and "cmp".
class EventRecorder : public Zentro::Analytics::IAnalyticsSystem {
public:
    // Pairs of event name and "cmp" value in order of arrival, such as "ConsentAccept" with
    // "google". The second part is empty when the event carries no "cmp".
    std::vector<std::pair<std::string, std::string>> events;

    void Init(const std::string&) override {}
    void AddParameter(const std::string&, const Zentro::Analytics::AnalyticsValue&) override {}
    void RemoveParameter(const std::string&) override {}
    void SendEvent(const std::string& name, const Zentro::Analytics::AnalyticsData& data) override {
        auto cmp = data.find("cmp");
        events.emplace_back(name, cmp == data.end() ? "" : cmp->second.ToString());
    }
    // Forwards to the other overload, so events sent either way land in the same list.
    void SendEvent(const Zentro::Analytics::AnalyticsEvent& event) override { SendEvent(event.name, event.data); }
    void Flush() override {}
    void OnConsentStateChanged(State) override {}
    void Reset() override {}
};

// The popup as the consent flow sees it, with the real accept button component.
class FakePopup : public Zentro::IConsentPopup {
public:
    // One entry per successful Show(), holding its silent flag; {false} therefore means shown once
    // and not silently.
    std::vector<bool> shows;
    // Makes Show() throw before it creates a button or records anything, so a failed attempt
    // leaves the list empty.
    bool throws = false;
    std::shared_ptr<Zentro::ConsentPlatformDefault> platform;
    engine::Handle<GDPR::ButtonConsent> button;

    void SetConsentPlatform(std::shared_ptr<Zentro::ConsentPlatformDefault> p) override { platform = std::move(p); }
    // The button is created on the first call and reused later. The platform is copied to it here,
    // so one set after Show() reaches the button only with the next call.
    void Show(bool silent) override {
        if (throws) throw std::runtime_error("the popup could not be built");
        if (!button) button = engine::GameObject::Create("ButtonAccept")->AddComponent<GDPR::ButtonConsent>();
        button->platform = platform;
        button->silent = silent;
        shows.push_back(silent);
    }
    // Needs an earlier Show() that did not throw, since the button handle is unset until then.
    void TapAccept() { button->OnClick(); }
};

// A fresh consent flow: the store on the test's folder, no platforms, the mediation
// stand-in reset, the device in the given time zone and (unless a test says so) with
// no network, so the routine waits for no outside SDK.
class ConsentWorld : public TestWorld {
protected:
    void OpenStores() override { ASSERT_TRUE(engine::StoredSettings::Instance().Open(dataDir())); }
    void CloseStores() override {
        Zentro::DataStorage::ResetRunState();
        engine::StoredSettings::Instance().Close();
    }

    // The base comes first because the SDK is configured with the test's data folder. Each service
    // is reset before something is attached to it, so the recorder and the fake values are
    // connected to a clean state.
    void SetUp() override {
        TestWorld::SetUp();
        Zentro::DataStorage::ResetRunState();
        sdk::Configure(sdk::SdkSettings::InFolder(dataDir()));
        GDPR::ResetAll();
        sdk::MediationSdk::Instance().Reset();
        sdk::ConsentFormService::Instance().Reset();
        Zentro::Analytics::Analytics::ResetRunState();
        Zentro::Analytics::Analytics::Connect(recorder);
        Zentro::FlexValues::ResetAll();
        Zentro::FlexValues::Setup({values});
        engine::Device::Instance().SetReachabilityOverride(false);
    }
    void TearDown() override {
        // The routine was started from the initializer's own method and may still refer to it, so
        // it has to stop before the initializer is destroyed.
        routine.Stop();
        initializer.reset();
        GDPR::ResetAll();
        sdk::MediationSdk::Instance().Reset();
        sdk::ConsentFormService::Instance().Reset();
        Zentro::Analytics::Analytics::ResetRunState();
        Zentro::FlexValues::ResetAll();
        Zentro::FirebaseHelper::ResetAll();
        Zentro::EngineEventsHelper::ResetAll();
        engine::Device::Instance().ResetOverrides();
        TestWorld::TearDown();
        // Points the SDK away from this test's folder, for whatever runs next in the process.
        sdk::Configure(sdk::SdkSettings::LocalDefaults());
    }

    // Call it before StartConsent(). The override stays until the next call or until TearDown()
    // resets the device.
    void InTimeZone(const std::string& zone) { engine::Device::Instance().SetTimeZoneOverride(zone); }

    // Replaces the previous initializer before the routine handle is reassigned, so a test that
    // starts the flow again must first let the old routine finish or stop it.
    void StartConsent() {
        initializer = std::make_unique<Zentro::ConsentInitializer>();
        initializer->consentCanvas = &popup;
        // Passed as a function so that the initializer chooses when the mediation SDK starts.
        initializer->startMediationSdk = [] { sdk::MediationSdk::Instance().InitializeSdk({}); };
        routine = Zentro::EngineEventsHelper::StartRoutine(initializer->Initialize());
    }

    // Each comparison adds 0 or 1, which counts exact name matches since the list was last
    // cleared.
    int Events(const std::string& name) const {
        int count = 0;
        for (const auto& event : recorder->events) count += event.first == name;
        return count;
    }

    std::shared_ptr<EventRecorder> recorder = std::make_shared<EventRecorder>();
    std::shared_ptr<FakeRemoteValues> values = std::make_shared<FakeRemoteValues>();
    // Members are destroyed in reverse order, so the routine and the initializer go before the
    // popup that the initializer points to.
    FakePopup popup;
    std::unique_ptr<Zentro::ConsentInitializer> initializer;
    engine::RoutineHandle routine;
};

}  // namespace consent_test
