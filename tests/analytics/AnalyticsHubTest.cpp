/*
 * Checks how the analytics hub passes calls to the systems connected to it. Recording systems
 * labelled A, B and C note each call in a shared journal, so comparing the journal shows who was
 * called, in what order and how often. Tests clear the journal after connecting, because Connect
 * itself adds Init and Consent entries. Covered are failing systems, refused connections and
 * events, the added session and game numbers, consent changes, and calls made from several threads
 * or from inside another call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "AnalyticsFixture.h"
#include "analytics/events/EventConversionValue.h"

namespace analytics_test {
namespace {

using Strings = std::vector<std::string>;
using Hub = AnalyticsFixture;

TEST_F(Hub, EveryOperationWalksSystemsInOrderPastOneThatThrows) {
    struct Case {
        const char* operation;
        std::function<void()> call;
        const char* noted;
    };
    const Case cases[] = {
        {"AddParameter", [] { Analytics::AddParameter("ad_waterfall", "b"); }, "AddParameter:ad_waterfall=b"},
        {"RemoveParameter", [] { Analytics::RemoveParameter("ad_waterfall"); }, "RemoveParameter:ad_waterfall"},
        {"SendEvent", [] { Analytics::SendEvent("DCstarted", {{"gameID", 4}}); }, "SendEvent:DCstarted"},
        {"SendEvent", [] { Analytics::SendEvent(Zentro::Analytics::EventConversionValue(2)); },
         "SendObject:UpdateConversionValue"},
        {"Flush", [] { Analytics::Flush(); }, "Flush"},
        {"Reset", [] { Analytics::Reset(); }, "Reset"},
    };
    ConnectRecorder("A");
    auto broken = ConnectRecorder("B");
    ConnectRecorder("C");
    // Set only after connecting, because a system that throws during Init is not added to the hub.
    broken->throws = true;

    for (const auto& c : cases) {
        journal.clear();
        ClearLog();
        c.call();
        const std::string noted = c.noted;
        // B notes the call before it throws, so its entry is expected too. C's entry shows that
        // the exception did not end the walk.
        EXPECT_EQ(journal, (Strings{"A." + noted, "B." + noted, "C." + noted})) << c.operation;
        EXPECT_TRUE(LogContains(engine::LogLevel::Exception, std::string("Analytics.") + c.operation))
            << c.operation;
        EXPECT_TRUE(LogContains(engine::LogLevel::Exception, "B broke")) << c.operation;
    }
}

TEST_F(Hub, ConnectInitsWithTheUserIdAndHandsOverTheConsentState) {
    struct Case {
        const char* userId;  // none: the provider is left unset
        GDPR::State state;
        Strings expected;
    };
    const Case cases[] = {
        {nullptr, GDPR::State::None, {"A.Init:-1", "A.Consent:None"}},
        {"u-42", GDPR::State::Accepted, {"A.Init:u-42", "A.Consent:Accepted"}},
    };
    for (const auto& c : cases) {
        // Empties the hub and clears the providers first. Otherwise the A of the previous case
        // would note the consent change below, and its user id would carry over.
        Analytics::ResetRunState();
        journal.clear();
        // The provider keeps its own copy of the id. In the case without one, the hub passes -1 to
        // Init.
        if (c.userId != nullptr) Analytics::getUserId = [id = std::string(c.userId)] { return id; };
        GDPR::SetState(c.state);
        ConnectRecorder("A");
        EXPECT_EQ(journal, c.expected);
    }
}

TEST_F(Hub, RefusesSystemsThatFailToInitOrAreConnectedTwice) {
    auto broken = std::make_shared<RecordingSystem>("B", &journal);
    broken->throws = true;
    Analytics::Connect(broken);
    auto system = ConnectRecorder("A");
    // The same object again, which must not lead to a second entry in the hub.
    Analytics::Connect(system);
    journal.clear();

    Analytics::Flush();

    // One entry proves both refusals: B is absent although it was passed to Connect, and A is
    // flushed once although it was connected twice.
    EXPECT_EQ(journal, (Strings{"A.Flush"}));
    EXPECT_TRUE(LogContains(engine::LogLevel::Exception, "Analytics.Connect"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "already connected"));
}

TEST_F(Hub, EventsWithoutNameAreRefused) {
    ConnectRecorder("A");
    journal.clear();
    // Both overloads need the check, and a default-built event object has an empty name.
    const std::function<void()> sends[] = {
        [] { Analytics::SendEvent("", {{"gameID", 1}}); },
        [] { Analytics::SendEvent(Zentro::Analytics::AnalyticsEvent()); },
    };
    for (const auto& send : sends) {
        ClearLog();
        send();
        EXPECT_TRUE(journal.empty());
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, "Event name is empty!"));
    }
}

TEST_F(Hub, NamedEventsGetSessionAndGameNumbersUnlessTheyHaveThem) {
    struct Case {
        const char* description;
        // Runs after ResetRunState, which would otherwise clear the providers it sets.
        std::function<void()> providers;
        AnalyticsData data;
        AnalyticsData expected;
    };
    const Case cases[] = {
        {"defaults before start-up", [] {}, {}, {{"session_id", "0"}, {"game_id", "0"}}},
        {"numbers from the providers",
         [] {
             Analytics::getSessionId = [] { return std::string("12"); };
             Analytics::getGameId = [] { return std::string("5"); };
         },
         {{"gameID", 3}},
         {{"gameID", 3}, {"session_id", "12"}, {"game_id", "5"}}},
        {"existing numbers are kept",
         [] {
             Analytics::getSessionId = [] { return std::string("12"); };
             Analytics::getGameId = [] { return std::string("5"); };
         },
         {{"game_id", 42}, {"session_id", "s"}},
         {{"game_id", 42}, {"session_id", "s"}}},
        {"a game provider taken away", [] { Analytics::getGameId = nullptr; }, {}, {{"session_id", "0"}, {"game_id", "0"}}},
    };
    for (const auto& c : cases) {
        Analytics::ResetRunState();
        auto system = ConnectRecorder("A");
        c.providers();
        const AnalyticsData sent = c.data;
        Analytics::SendEvent("DCstarted", sent);
        ASSERT_EQ(system->received.size(), 1u) << c.description;
        EXPECT_EQ(system->received[0].data, c.expected) << c.description;
        EXPECT_EQ(sent, c.data) << "the caller's map changed: " << c.description;
    }
}

TEST_F(Hub, EventObjectsTravelWithoutAddedNumbers) {
    auto system = ConnectRecorder("A");
    Analytics::getSessionId = [] { return std::string("12"); };
    Analytics::SendEvent(Zentro::Analytics::EventConversionValue(0));
    ASSERT_EQ(system->received.size(), 1u);
    // The last field tells an event object from a named event. Despite the session provider, only
    // the event's own data arrives.
    EXPECT_EQ(system->received[0], (ReceivedEvent{"UpdateConversionValue", {{"cv", 0}}, true}));
}

TEST_F(Hub, ConsentChangesReachEverySystemBeforeTheFlush) {
    ConnectRecorder("A");
    ConnectRecorder("B");
    journal.clear();

    GDPR::SetState(GDPR::State::Accepted);

    // Two full rounds rather than one per system. A buffer re-sends its events during its flush,
    // and by then every system, even one connected later, has to know the new state.
    EXPECT_EQ(journal, (Strings{"A.Consent:Accepted", "B.Consent:Accepted", "A.Flush", "B.Flush"}));
}

TEST_F(Hub, ASystemMayConnectAnotherWhileBeingCalled) {
    auto first = ConnectRecorder("A");
    ConnectRecorder("B");
    bool connected = false;
    first->duringFlush = [this, &connected] {
        // The hook runs on both flushes, but C may be connected only once.
        if (connected) return;
        connected = true;
        ConnectRecorder("C");
    };
    journal.clear();

    Analytics::Flush();
    Analytics::Flush();

    // C gets its Init and Consent at once, in the middle of the first walk, but that walk still
    // covers only A and B. C is flushed from the second walk on, after B.
    EXPECT_EQ(journal, (Strings{"A.Flush", "C.Init:-1", "C.Consent:None", "B.Flush", "A.Flush", "B.Flush", "C.Flush"}));
}

TEST_F(Hub, ConcurrentSendersReachEverySystemInOneOrder) {
    constexpr int kThreads = 8;
    constexpr int kEventsPerThread = 250;
    auto first = ConnectRecorder("A");
    auto second = ConnectRecorder("B");
    journal.clear();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kEventsPerThread; ++i) Analytics::SendEvent("tick", {{"thread", t}, {"i", i}});
        });
    }
    for (auto& thread : threads) thread.join();

    ASSERT_EQ(first->received.size(), static_cast<size_t>(kThreads * kEventsPerThread));
    // The order among threads differs from run to run, so it is compared between the two systems
    // and not with a fixed list. It matches only if no event overtakes another between A and B.
    EXPECT_EQ(first->received, second->received);
    // Two systems times 8 × 250 events makes 4000 entries.
    EXPECT_EQ(journal.size(), static_cast<size_t>(2 * kThreads * kEventsPerThread));
}

}  // namespace
}  // namespace analytics_test
