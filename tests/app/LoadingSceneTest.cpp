/*
 * Runs the start-up of the loading scene and checks when the game scene may open: directly in a
 * time zone that needs no consent popup, but only after a tap on accept in one that does. The
 * fixture clears process-wide ads, consent, analytics and config state around each use of the
 * stores, and SetUp registers builders for both scenes. A test sets its time zone before Open()
 * starts the scene, then lets time run and checks InGame(), the ad sources and the log.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ads/Ads.h"
#include "ads/AdsManager.h"
#include "ads/ApplovinHelper.h"
#include "ads/FullscreenAdsTimer.h"
#include "analytics/Analytics.h"
#include "app/ServiceStartup.h"
#include "app/scenes/InitializationManager.h"
#include "app/scenes/Scenes.h"
#include "config/ApplicationValues.h"
#include "config/FirebaseHelper.h"
#include "config/FlexValues.h"
#include "consent/GDPR.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/StoredSettings.h"
#include "frame/EngineEventsHelper.h"
#include "render/ui/UISystem.h"
#include "sdk/ConsentFormService.h"
#include "sdk/EventLog.h"
#include "sdk/MediationSdk.h"
#include "sdk/SdkSettings.h"
#include "storage/DataStorage.h"
#include "storage/SessionCounter.h"
#include "storage/UserIdentifiers.h"
#include "support/TestWorld.h"
#include "ui/screens/UIConsentPopup.h"

namespace {

constexpr const char* kGameMarker = "GameSceneMarker";

// The loading scene as the runner opens it, over a headless engine with the UI taking
// the pointer; the game scene is a marker object, so only the start-up is under test.
class LoadingSceneTest : public TestWorld {
protected:
    void OpenStores() override {
        // This state is static and outlives a test, so leftovers from an earlier one in the same
        // process, such as an accepted consent, would change the path under test.
        ResetStatics();
        ASSERT_TRUE(engine::StoredSettings::Instance().Open(dataDir()));
        sdk::Configure(sdk::SdkSettings::InFolder(dataDir()));
        engine::Device::Instance().SetDataFolderOverride(dataDir());
        // Fixes the reachability answer, so the outcome does not depend on the network of the
        // machine running the tests.
        engine::Device::Instance().SetReachabilityOverride(false);
    }
    void CloseStores() override {
        ResetStatics();
        engine::StoredSettings::Instance().Close();
    }
    void SetUp() override {
        TestWorld::SetUp();
        // The consent tap at (270, 240) depends on this size: 270 is half the width, and 240 lies
        // 240 pixels below the middle at 480, which is 480 canvas units at two units per pixel.
        SetScreenSize(540, 960);
        ui = std::make_unique<uikit::UISystem>();
        engine::SceneManager::Register(app::kLoadingSceneIndex, [] { app::BuildLoadingScene(); });
        engine::SceneManager::Register(app::kGameSceneIndex, [] { engine::GameObject::Create(kGameMarker); });
    }
    void TearDown() override {
        TestWorld::TearDown();
        ui.reset();
        engine::Device::Instance().ResetOverrides();
        sdk::Configure(sdk::SdkSettings::LocalDefaults());
    }

    static void ResetStatics() {
        app::InitializationManager::ResetAll();
        Zentro::Ads::ApplovinHelper::ResetAll();
        Zentro::Ads::AdsManager::ResetAll();
        Zentro::Ads::FullscreenAdsTimer::ResetAll();
        Zentro::Ads::Ads::ResetAll();
        Zentro::GDPR::ResetAll();
        sdk::MediationSdk::Instance().Reset();
        sdk::ConsentFormService::Instance().Reset();
        app::ServiceStartup::Shutdown();
        Zentro::Analytics::Analytics::ResetRunState();
        Zentro::FlexValues::ResetAll();
        Zentro::FirebaseHelper::ResetAll();
        Zentro::EngineEventsHelper::ResetAll();
        Zentro::ApplicationValues::ResetAll();
        SessionCounter::ResetRunState();
        Zentro::UserIdentifiers::ResetRunState();
        Zentro::DataStorage::ResetRunState();
    }

    void Open() {
        engine::SceneManager::LoadScene(app::kLoadingSceneIndex);
        Tick();
    }
    bool InGame() const { return engine::GameObject::Find(kGameMarker) != nullptr; }

    std::unique_ptr<uikit::UISystem> ui;
};

TEST_F(LoadingSceneTest, OutsideTheListedZonesTheGameOpensWithTheRewardedSourceRegistered) {
    engine::Device::Instance().SetTimeZoneOverride("UTC");
    Open();
    RunSeconds(3.0);
    EXPECT_TRUE(InGame());
    EXPECT_EQ(Zentro::GDPR::state(), Zentro::GDPR::State::Accepted);
    ASSERT_EQ(Zentro::Ads::Ads::rewardedVideos().size(), 1u);
    EXPECT_TRUE(Zentro::Ads::ApplovinHelper::inited());
    EXPECT_TRUE(LogContains(engine::LogLevel::Record, "### Starting to load gameplay"));
    // Checking the log instead of the screen also catches a popup that was shown and closed again
    // within the three seconds.
    EXPECT_FALSE(LogContains(engine::LogLevel::Record, "screen: consent popup shown"));
}

TEST_F(LoadingSceneTest, AListedZoneWaitsInTheLoadingSceneUntilAcceptIsTapped) {
    engine::Device::Instance().SetTimeZoneOverride("CET");
    Open();
    // Longer than the three seconds in which the other test reaches the game, so a missing marker
    // means the scene is waiting and not merely slow.
    RunSeconds(8.0);
    EXPECT_FALSE(InGame()) << "no game before consent";
    EXPECT_TRUE(Zentro::Ads::Ads::rewardedVideos().empty()) << "the rewarded source waits for consent too";
    EXPECT_TRUE(LogContains(engine::LogLevel::Record, "screen: consent popup shown"));

    // The accept button as the player sees it: 480 canvas units below the middle.
    Tap({270.0f, 240.0f});
    RunSeconds(3.0);
    EXPECT_TRUE(InGame());
    EXPECT_EQ(Zentro::DataStorage::GetInt("ConsentPlatformDefault.state", true), 1);
    EXPECT_EQ(Zentro::Ads::Ads::rewardedVideos().size(), 1u);
}

}  // namespace
