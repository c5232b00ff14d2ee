/*
 * Runs the consent flow from stored state and time zone to the final GDPR state, popup calls and
 * analytics events. Tests of the complete flow set the zone and stored keys first, call
 * StartConsent(), then advance simulated time with RunFrames() or RunSeconds() and look at the
 * results. The others build platforms by hand and call GDPR directly, without the initializer's
 * routine. GDPR, the stored keys and the recorder outlive one pass of a loop, so the looping tests
 * clear what an earlier pass could leak into the next.
 */
#include <gtest/gtest.h>

#include "consent/ConsentPlatformApplovin.h"
#include "ConsentWorld.h"

namespace consent_test {
namespace {

using Zentro::ConsentPlatformDefault;

// The tap changes the state at once, the initializer finishes within three frames, and the
// analytics event follows a second later. The checks are placed between those moments, so their
// order and the simulated delays matter.
TEST_F(ConsentWorld, ATimeZoneOnTheListShowsThePopupAndWaitsForTheTap) {
    for (const char* zone : {"GMT", "CET", "EEST"}) {
        SCOPED_TRACE(zone);
        InTimeZone(zone);
        // Assigning in place empties the show list and drops the old button while the address
        // stays the same, which matters because StartConsent() hands out a pointer to this member.
        popup = FakePopup{};
        recorder->events.clear();
        GDPR::ResetAll();
        // A stored acceptance from the previous zone would let the next start pass without a
        // popup.
        Zentro::DataStorage::DeleteKey(ConsentPlatformDefault::KEY_STATE);
        StartConsent();
        RunSeconds(5.0);
        EXPECT_EQ(popup.shows, std::vector<bool>{false}) << "shown once, not silently";
        EXPECT_EQ(GDPR::state(), State::None);
        EXPECT_FALSE(initializer->finished()) << "the game waits for the tap";

        popup.TapAccept();
        EXPECT_EQ(GDPR::state(), State::Accepted);
        RunFrames(3);
        EXPECT_TRUE(initializer->finished());
        EXPECT_EQ(Events(GDPR::EVENT_CONSENT_ACCEPT), 0) << "the event waits a second";
        RunSeconds(1.0);
        // An ASSERT, because back() below needs at least one recorded event.
        ASSERT_EQ(Events(GDPR::EVENT_CONSENT_ACCEPT), 1);
        EXPECT_EQ(recorder->events.back(), std::make_pair(std::string("ConsentAccept"), std::string("default")));
        EXPECT_EQ(Zentro::DataStorage::GetInt(ConsentPlatformDefault::KEY_STATE, true), 1);
        routine.Stop();
    }
}

// Acceptance here comes from the zone alone: no popup is shown and nobody taps.
TEST_F(ConsentWorld, AnotherTimeZoneAcceptsAtOnceWithoutAnEvent) {
    for (const char* zone : {"EST", "UTC", "JST", ""}) {
        SCOPED_TRACE(zone);
        InTimeZone(zone);
        popup = FakePopup{};
        GDPR::ResetAll();
        Zentro::DataStorage::DeleteKey(ConsentPlatformDefault::KEY_STATE);
        StartConsent();
        RunFrames(5);
        EXPECT_TRUE(initializer->finished());
        EXPECT_TRUE(popup.shows.empty());
        EXPECT_EQ(GDPR::state(), State::Accepted);
        // Two seconds is longer than the one-second delay of the event after a tap, so an event
        // that was merely late would still be caught.
        RunSeconds(2.0);
        EXPECT_EQ(Events(GDPR::EVENT_CONSENT_ACCEPT), 0);
    }
}

// The platform reads and converts stored values while it is constructed, so each case fills the
// two keys first and then only builds the platform. For example, an old 1 with no own value gives
// Accepted and removes the old key, while the same input with ignoreOldFlag set gives None and
// leaves the key in place.
TEST_F(ConsentWorld, TheOlderStoredStateIsTakenOverOnce) {
    struct Case {
        const char* name;
        int oldState;
        int ownState;  // -9: none stored
        bool ignoreOldFlag;
        State expected;
        bool oldKeyLeft;
    };
    const Case cases[] = {
        {"old acceptance taken over", 1, -9, false, State::Accepted, false},
        {"old acceptance ignored when the SDK's form applies", 1, -9, true, State::None, true},
        {"an old decline is not an acceptance", 2, -9, false, State::None, false},
        {"a stored decline counts as none", -9, 2, false, State::None, false},
        {"an own acceptance stays", 0, 1, false, State::Accepted, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Zentro::DataStorage::DeleteKey(ConsentPlatformDefault::KEY_OLD_STATE);
        Zentro::DataStorage::DeleteKey(ConsentPlatformDefault::KEY_STATE);
        // The -9 marker skips the write, which keeps a missing key distinct from a stored 0, as
        // used for the old key in the last case.
        if (c.oldState != -9) Zentro::DataStorage::SetInt(ConsentPlatformDefault::KEY_OLD_STATE, c.oldState, true);
        if (c.ownState != -9) Zentro::DataStorage::SetInt(ConsentPlatformDefault::KEY_STATE, c.ownState, true);
        ConsentPlatformDefault platform([](bool) {}, c.ignoreOldFlag);
        EXPECT_EQ(platform.state(), c.expected);
        EXPECT_EQ(Zentro::DataStorage::HasKey(ConsentPlatformDefault::KEY_OLD_STATE), c.oldKeyLeft);
    }
}

// GMT is a zone that normally brings up the popup, so its absence shows that the stored 1 decided.
// The start must also not treat the existing acceptance as a second one and log an error.
TEST_F(ConsentWorld, ASecondStartAfterAcceptancePassesThrough) {
    InTimeZone("GMT");
    Zentro::DataStorage::SetInt(ConsentPlatformDefault::KEY_STATE, 1, true);
    StartConsent();
    RunFrames(5);
    EXPECT_TRUE(initializer->finished());
    EXPECT_TRUE(popup.shows.empty());
    EXPECT_EQ(GDPR::state(), State::Accepted);
    EXPECT_FALSE(LogContains(engine::LogLevel::Error, ConsentPlatformDefault::ERROR_ALREADY_ACCEPTED));
}

// CET would bring up the popup and the decline test is switched on, yet a stored acceptance
// outranks both.
TEST_F(ConsentWorld, TheDeclineTestWithConsentAcceptedShowsNothing) {
    values->bools[Zentro::ConsentInitializer::KEY_DECLINE_TEST] = true;
    InTimeZone("CET");
    Zentro::DataStorage::SetInt(ConsentPlatformDefault::KEY_STATE, 1, true);
    StartConsent();
    RunFrames(5);
    EXPECT_TRUE(initializer->finished());
    EXPECT_TRUE(popup.shows.empty());
}

// With the network up and the form applicable, the SDK's form is asked before the game's popup.
// Agreement ends the flow under the name "google"; closing the form logs an error, leaves the
// state at None and brings up the popup instead. CET is used because the popup applies there too.
TEST_F(ConsentWorld, TheMediationFormDecidesWhereItAppliesAndFallsBackToThePopup) {
    engine::Device::Instance().SetReachabilityOverride(true);
    // Set once for both passes: the loop resets the mediation SDK but not the form service.
    sdk::ConsentFormService::Instance().SetApplicable(true);
    for (bool agree : {true, false}) {
        SCOPED_TRACE(agree ? "agreed" : "closed");
        InTimeZone("CET");
        popup = FakePopup{};
        recorder->events.clear();
        GDPR::ResetAll();
        sdk::MediationSdk::Instance().Reset();
        Zentro::DataStorage::DeleteKey(ConsentPlatformDefault::KEY_STATE);
        Zentro::DataStorage::DeleteKey(Zentro::ConsentPlatformApplovin::KEY_STATE);
        StartConsent();
        RunSeconds(3.0);
        ASSERT_TRUE(sdk::ConsentFormService::Instance().formVisible());
        EXPECT_TRUE(popup.shows.empty());

        // The form must be visible before it is answered, hence the ASSERT above. The 1.5 seconds
        // that follow leave room for the delayed accept event.
        sdk::ConsentFormService::Instance().Answer(agree);
        RunSeconds(1.5);
        if (agree) {
            EXPECT_EQ(GDPR::state(), State::Accepted);
            EXPECT_EQ(GDPR::consentPlatform()->name(), "google");
            EXPECT_EQ(GDPR::consentPlatforms().size(), 1u) << "the other platform is dropped";
            EXPECT_EQ(recorder->events.back(), std::make_pair(std::string("ConsentAccept"), std::string("google")));
            EXPECT_TRUE(initializer->finished());
        } else {
            EXPECT_TRUE(LogContains(engine::LogLevel::Error, "CMP:-1, The consent form was closed"));
            EXPECT_EQ(popup.shows, std::vector<bool>{false}) << "the game's popup takes over";
            EXPECT_EQ(GDPR::state(), State::None);
        }
        routine.Stop();
    }
}

// Both checks complete inside their own call, before any tap, so completion means the request was
// handled and not that consent was given. The second check finds the popup already requested and
// does not show it again.
TEST_F(ConsentWorld, ADialogIsRequestedOncePerRun) {
    InTimeZone("BST");
    auto platform = std::make_shared<ConsentPlatformDefault>([this](bool silent) { popup.Show(silent); });
    GDPR::Init({platform});
    int completed = 0;
    GDPR::Check([&] { ++completed; });
    GDPR::Check([&] { ++completed; });
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(popup.shows.size(), 1u);
    EXPECT_TRUE(GDPR::popupRequested());
}

// One Check() call makes both attempts. The callback must run exactly once even though both fail,
// or a caller would wait forever or continue twice.
TEST_F(ConsentWorld, APopupThatCannotShowIsLoggedAndBothAttemptsComplete) {
    InTimeZone("WET");
    popup.throws = true;
    auto platform = std::make_shared<ConsentPlatformDefault>([this](bool silent) { popup.Show(silent); });
    GDPR::Init({platform});
    int completed = 0;
    GDPR::Check([&] { ++completed; });
    EXPECT_EQ(completed, 1) << "the second attempt's failure completes the check";
    EXPECT_TRUE(LogContains(engine::LogLevel::Exception, "the popup could not be built"));
    EXPECT_EQ(GDPR::state(), State::None);
}

TEST_F(ConsentWorld, WithoutAnActivePlatformTheCurrentOneIsAnError) {
    GDPR::Init({});
    // The inner handler compares the message and then rethrows, so that EXPECT_THROW can still
    // verify the exception type.
    EXPECT_THROW(
        {
            try {
                GDPR::consentPlatform();
            } catch (const std::logic_error& error) {
                EXPECT_STREQ(error.what(), "Default CMP not implemented!");
                throw;
            }
        },
        std::logic_error);
}

// Acceptance is forced on the platform that is not the default. The default platform must follow
// it, yet listeners hear a single Accepted, and one platform remains in the list.
TEST_F(ConsentWorld, AcceptingOnOnePlatformAcceptsTheDefaultOneToo) {
    auto defaultPlatform = std::make_shared<ConsentPlatformDefault>([](bool) {});
    auto other = std::make_shared<ConsentPlatformDefault>([](bool) {}, true);
    GDPR::Init({other, defaultPlatform});
    std::vector<State> raised;
    auto connection = GDPR::onConsentStateChanged.Connect([&](State s) { raised.push_back(s); });
    GDPR::ForcedAccept(true, other);
    EXPECT_EQ(raised, std::vector<State>{State::Accepted});
    EXPECT_EQ(defaultPlatform->state(), State::Accepted) << "the default platform follows an acceptance";
    EXPECT_EQ(GDPR::consentPlatforms().size(), 1u);
    // The handler refers to the local vector, so it must be disconnected before the test returns.
    connection.Disconnect();
}

}  // namespace
}  // namespace consent_test
