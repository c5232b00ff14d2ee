#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "MediationWorld.h"

namespace {

using Events = std::vector<std::string>;

TEST_F(MediationWorld, InitialisesOnTheMainThreadAndLogsTheCall) {
    Sdk().SetUserId("user-1");
    Sdk().InitializeSdk({UNIT});
    EXPECT_FALSE(Sdk().IsInitialized()) << "the real service answers later, on the main thread";
    Tick();
    EXPECT_TRUE(Sdk().IsInitialized());
    EXPECT_EQ(events, Events{"initialized"});
    auto calls = Logged("InitializeSdk");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["userId"], "user-1");
    EXPECT_EQ(calls[0]["adUnitIds"], nlohmann::json::array({UNIT}));
}

TEST_F(MediationWorld, LoadsAfterTheLatencyOrFailsWithTheReason) {
    struct Case {
        const char* name;
        double fill;
        bool initialise;
        bool offline;
        int errorCode;  // 0: the load fills
    };
    const Case cases[] = {
        {"fills", 1.0, true, false, 0},
        {"no fill", 0.0, true, false, sdk::MediationErrorInfo::NO_FILL},
        {"offline", 1.0, true, true, sdk::MediationErrorInfo::NO_NETWORK},
        {"before initialisation", 1.0, false, false, sdk::MediationErrorInfo::NOT_INITIALIZED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one SDK object. Without the reset, the last case would still be
        // initialised from those before it.
        Sdk().Reset();
        events.clear();
        errors.clear();
        Behave(c.fill, 1.0);
        engine::Device::Instance().SetOffline(c.offline);
        if (c.initialise) Initialize();
        // Drops the "initialized" event, so that what follows belongs to the load alone.
        events.clear();

        Sdk().LoadRewardedAd(UNIT);
        // The latency is 1 second: 0.9 stays short of it and the further 0.2 passes it. Failures
        // wait as long as fills do, even without initialisation.
        RunSeconds(0.9);
        EXPECT_TRUE(events.empty()) << "nothing before the latency has passed";
        RunSeconds(0.2);
        if (c.errorCode == 0) {
            EXPECT_EQ(events, Events{"loaded"});
            EXPECT_TRUE(Sdk().IsRewardedAdReady(UNIT));
        } else {
            EXPECT_EQ(events, Events{"loadFailed"});
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].code, c.errorCode);
            EXPECT_FALSE(Sdk().IsRewardedAdReady(UNIT));
        }
        engine::Device::Instance().SetOffline(false);
    }
}

TEST_F(MediationWorld, AWatchedVideoSendsItsEventsInTheServicesOrderThenEndsByItself) {
    // No latency and a 5 second video, so the ad is ready within two frames and the rest of the
    // timing depends on the video.
    Behave(1.0, 0.0, 5.0);
    Initialize();
    Sdk().LoadRewardedAd(UNIT);
    RunFrames(2);
    events.clear();
    ads.clear();

    Sdk().ShowRewardedAd(UNIT, "ads_to_continue");
    EXPECT_TRUE(events.empty()) << "events wait for the main thread's queue";
    Tick();
    EXPECT_EQ(events, (Events{"displayed", "revenue"}));
    ASSERT_TRUE(Sdk().CurrentVideo().has_value());
    EXPECT_FALSE(Sdk().IsRewardedAdReady(UNIT)) << "a shown ad is used up";

    // The video is still running just short of 5 seconds, so no event may have been added. The
    // next 0.3 takes the clock past the end.
    RunSeconds(4.8);
    EXPECT_EQ(events.size(), 2u);
    RunSeconds(0.3);
    EXPECT_EQ(events, (Events{"displayed", "revenue", "reward", "hidden"}));
    EXPECT_FALSE(Sdk().CurrentVideo().has_value());
    // The placement given to the show call has to come back with each event of that showing. The
    // load's entry was cleared above because it came before the call.
    for (const auto& ad : ads) EXPECT_EQ(ad.placement.value_or(""), "ads_to_continue");
    EXPECT_EQ(Logged("ShowRewardedAd").at(0)["placement"], "ads_to_continue");
    EXPECT_EQ(Logged("RewardedAdReceivedReward").size(), 1u);
}

TEST_F(MediationWorld, TheCloseButtonAppearsAfterTwoSecondsAndAnEarlyCloseHasNoReward) {
    Behave(1.0, 0.0, 5.0);
    Initialize();
    Sdk().LoadRewardedAd(UNIT);
    RunFrames(2);
    Sdk().ShowRewardedAd(UNIT, "chest_collect");
    Tick();
    events.clear();

    RunSeconds(1.5);
    EXPECT_FALSE(Sdk().CurrentVideo()->closeButtonVisible);
    // Before the button appears, the close request is refused and the video keeps running.
    EXPECT_FALSE(Sdk().CloseVideo());
    RunSeconds(0.6);
    auto view = Sdk().CurrentVideo();
    ASSERT_TRUE(view.has_value());
    EXPECT_TRUE(view->closeButtonVisible);
    // 1.5 + 0.6 = 2.1 seconds of 5 is 0.42. The tolerance of 0.05 is a quarter of a second, which
    // absorbs the extra frame run by Tick.
    EXPECT_NEAR(view->progress(), 2.1 / 5.0, 0.05);
    EXPECT_TRUE(Sdk().CloseVideo());
    Tick();
    EXPECT_EQ(events, Events{"hidden"});
    // Takes the clock to about 6 seconds, past the point where the full video would have paid its
    // reward.
    RunSeconds(4.0);
    EXPECT_EQ(events, Events{"hidden"}) << "no reward after the video was closed";
}

TEST_F(MediationWorld, ShowingWithoutAReadyAdFailsToDisplay) {
    Behave(1.0);
    Initialize();
    events.clear();
    Sdk().ShowRewardedAd(UNIT, "dc_start");
    Tick();
    EXPECT_EQ(events, Events{"displayFailed"});
    EXPECT_EQ(errors.at(0).code, sdk::MediationErrorInfo::AD_NOT_READY);
    EXPECT_FALSE(Sdk().CurrentVideo().has_value());
}

TEST_F(MediationWorld, RevenueIsDrawnAroundTheEcpmFromKnownNetworks) {
    // A video of zero length ends by itself, so each round of the loop can load and show again
    // after a few frames.
    Behave(1.0, 0.0, 0.0);
    Initialize();
    const std::vector<std::string> networks = {"AppLovin", "Unity Ads", "ironSource", "Mintegral", "Liftoff"};
    for (int i = 0; i < 30; ++i) {
        Sdk().LoadRewardedAd(UNIT);
        RunFrames(2);
        Sdk().ShowRewardedAd(UNIT, "default");
        RunFrames(2);
    }
    std::vector<double> revenues;
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i] != "revenue") continue;
        revenues.push_back(ads[i].revenue);
        EXPECT_NE(std::find(networks.begin(), networks.end(), ads[i].networkName), networks.end()) << ads[i].networkName;
    }
    ASSERT_EQ(revenues.size(), 30u);
    auto [low, high] = std::minmax_element(revenues.begin(), revenues.end());
    // An eCPM is the price of a thousand showings, so 10.0 means 0.01 for one. The draw may stray
    // 40 % either way, from 0.006 to 0.014.
    EXPECT_GE(*low, 10.0 / 1000 * 0.6);
    EXPECT_LE(*high, 10.0 / 1000 * 1.4);
    EXPECT_LT(*low, *high) << "revenues are drawn, not fixed";
}

TEST_F(MediationWorld, FlagsAndTheDebuggerReachTheLog) {
    Initialize();
    Sdk().SetHasUserConsent(true);
    Sdk().SetDoNotSell(true);
    EXPECT_TRUE(Sdk().HasUserConsent());
    EXPECT_TRUE(Sdk().IsDoNotSell());
    ASSERT_EQ(Logged("SetHasUserConsent").size(), 1u);
    EXPECT_EQ(Logged("SetDoNotSell").at(0)["value"], true);

    Sdk().ShowMediationDebugger();
    // The debugger reports the current state as text in the engine's log, while the call itself
    // goes to the event log read by Logged.
    EXPECT_TRUE(LogContains(engine::LogLevel::Record, "initialized=true"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Record, "hasUserConsent=true"));
    EXPECT_EQ(Logged("ShowMediationDebugger").size(), 1u);
}

TEST_F(MediationWorld, TheSdkKeyNeverReachesTheLogsInTheClear) {
    const std::string key = "k3Y-0123456789abcdefSECRET";
    // Starts from the current behaviour and replaces the key alone, leaving the other values as
    // they were.
    sdk::MediationSdkBehaviour behaviour = Sdk().behaviour();
    behaviour.sdkKey = key;
    Sdk().SetBehaviour(behaviour);
    Sdk().InitializeSdk({UNIT});
    Tick();
    Sdk().ShowMediationDebugger();
    auto calls = Logged("InitializeSdk");
    ASSERT_EQ(calls.size(), 1u);
    const std::string recorded = calls[0]["sdkKey"].get<std::string>();
    // The event log may keep the first few characters and the length, enough to tell keys apart,
    // but not the tail. The same is checked for the engine's log, where the debugger prints the
    // key.
    EXPECT_EQ(recorded.find("SECRET"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("26 characters"), std::string::npos) << recorded;
    EXPECT_FALSE(LogContains(engine::LogLevel::Record, "SECRET"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Record, "sdkKey=k3Y-"));
}

TEST_F(MediationWorld, TheConsentFormAppliesOnlyWhenConfigured) {
    Initialize();
    auto& form = sdk::ConsentFormService::Instance();
    std::vector<std::optional<sdk::ConsentFormService::Error>> answers;
    auto record = [&](const std::optional<sdk::ConsentFormService::Error>& error) { answers.push_back(error); };

    EXPECT_FALSE(form.HasSupportedCmp());
    // With no form configured, the callback still gets an answer, an error, so a caller waiting
    // for it is not left hanging.
    form.ShowCmpForExistingUser(record);
    Tick();
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0].has_value());
    EXPECT_EQ(answers[0]->code, sdk::ConsentFormService::ErrorCode::IntegrationError);
    EXPECT_FALSE(form.formVisible());

    form.SetApplicable(true);
    EXPECT_TRUE(form.HasSupportedCmp());
    form.ShowCmpForExistingUser(record);
    Tick();
    EXPECT_TRUE(form.formVisible());
    EXPECT_EQ(answers.size(), 1u) << "the form waits for the player";
    // An empty optional means success, which is why the second answer must hold no value.
    form.Answer(true);
    Tick();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[1].has_value());

    form.ShowCmpForExistingUser(record);
    // Declining is reported as an error with its own code, even when it comes before the first
    // Tick after showing.
    form.Answer(false);
    Tick();
    ASSERT_EQ(answers.size(), 3u);
    ASSERT_TRUE(answers[2].has_value());
    EXPECT_EQ(answers[2]->code, sdk::ConsentFormService::ErrorCode::Unspecified);

    // The form is still configured, so this error comes from the missing network and differs from
    // the integration error above.
    engine::Device::Instance().SetOffline(true);
    form.ShowCmpForExistingUser(record);
    Tick();
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[3]->code, sdk::ConsentFormService::ErrorCode::FormUnavailable);
}

TEST_F(MediationWorld, DeploymentSettingsComeFromTheFileAndBadValuesKeepTheDefaults) {
    const auto file = dataDir() / sdk::SdkSettings::DEPLOYMENT_FILE_NAME;
    sdk::SdkSettings settings;
    EXPECT_TRUE(sdk::SdkSettings::IsAdUnitId(settings.rewardedAdUnitId)) << "the local default must be usable";
    EXPECT_TRUE(settings.ApplyDeploymentFile(file)) << "no file changes nothing";

    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before it is read.
    std::ofstream(file) << R"({"mediationSdkKey": "key-2", "rewardedAdUnitId": "ABCDEF0123456789",
                               "privacyPolicyUrl": "https://example.org/p", "ecpm": "high"})";
    const std::string defaultUnit = settings.rewardedAdUnitId;
    // Bad values are judged one by one: the good ones are applied, the bad ones logged and left at
    // their defaults, and the call still succeeds.
    EXPECT_TRUE(settings.ApplyDeploymentFile(file));
    EXPECT_EQ(settings.mediationSdkKey, "key-2");
    EXPECT_EQ(settings.privacyPolicyUrl, "https://example.org/p");
    EXPECT_EQ(settings.rewardedAdUnitId, defaultUnit) << "upper-case digits are not an ad unit id";
    EXPECT_EQ(settings.ecpm, 12.0);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "rewardedAdUnitId"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "ecpm"));

    // Valid JSON but not an object, so the file is refused as a whole and the values applied
    // earlier stay.
    std::ofstream(file) << "[1, 2]";
    EXPECT_FALSE(settings.ApplyDeploymentFile(file));
    EXPECT_EQ(settings.mediationSdkKey, "key-2");
}

// The rejected texts differ from a valid id in one respect each: 15 digits, an upper-case digit, a
// letter beyond f, 17 digits, and nothing at all.
TEST(SdkSettingsTest, AdUnitIdsAreSixteenLowerCaseHexDigits) {
    const std::pair<const char*, bool> cases[] = {{"0123456789abcdef", true}, {"0123456789abcde", false},
                                                  {"0123456789abcdeF", false}, {"0123456789abcdeg", false},
                                                  {"0123456789abcdef0", false}, {"", false}};
    for (const auto& [text, valid] : cases) EXPECT_EQ(sdk::SdkSettings::IsAdUnitId(text), valid) << text;
}

}  // namespace
