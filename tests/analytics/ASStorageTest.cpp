/*
 * Checks the file that holds analytics events until the player consents. Each test sends through
 * the hub, where the storage and a recording service are both connected, and then looks at the
 * file's lines or at what the service received. Accepting consent makes the hub flush, and that
 * flush re-sends the stored lines as named events and removes the file. The tests cover numbering,
 * value types, damaged lines, refused consent and parallel senders.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "AnalyticsFixture.h"
#include "analytics/events/EventLevelComplete.h"
#include "storage/JsonUtil.h"

namespace analytics_test {
namespace {

// The buffer beside a service that keeps events only once consent is given, as the
// outside analytics services do.
class LocalBuffer : public AnalyticsFixture {
protected:
    void SetUp() override {
        AnalyticsFixture::SetUp();
        Analytics::Connect(std::make_shared<ASStorage>());
        service = ConnectRecorder("service");
        service->onlyWithConsent = true;
        // The providers read the members at call time, so a test can move to another session or
        // game by assigning to them. They point into this fixture, and the base TearDown clears
        // them with ResetRunState.
        Analytics::getSessionId = [this] { return sessionId; };
        Analytics::getGameId = [this] { return gameId; };
    }

    std::shared_ptr<RecordingSystem> service;
    std::string sessionId = "7";
    std::string gameId = "3";
};

TEST_F(LocalBuffer, KeepsEventsUntilConsentThenSendsThemOnceWithTheirFirstNumbers) {
    Analytics::SendEvent("DCstarted", {{"gameID", 5}});

    EXPECT_EQ(BufferedLines(),
              (std::vector<std::string>{R"({"name":"DCstarted","data":{"gameID":5,"game_id":"3","session_id":"7"}})"}));
    EXPECT_TRUE(service->received.empty());

    // New numbers before the flush: the stored event must keep 7 and 3, because numbers already
    // present in an event are not replaced.
    sessionId = "8";
    gameId = "4";
    GDPR::SetState(GDPR::State::Accepted);
    // Accepting consent has already flushed once. This second flush must find nothing left, or the
    // service would receive the event twice.
    Analytics::Flush();

    const AnalyticsData firstNumbers{{"gameID", 5}, {"game_id", "3"}, {"session_id", "7"}};
    EXPECT_EQ(service->received, (std::vector<ReceivedEvent>{{"DCstarted", firstNumbers, false}}));
    EXPECT_FALSE(std::filesystem::exists(ASStorage::FilePath()));
    EXPECT_TRUE(LogContains(engine::LogLevel::Record, "ASStorage.Flush waitingList:1"));
}

TEST_F(LocalBuffer, EveryValueKindComesBackAsItWasSent) {
    const AnalyticsData data{
        {"int", 5},
        {"negative", -3},
        {"long", int64_t{1} << 40},
        {"double", 0.0125},
        {"float", 0.1f},
        {"integral double", 3.0},
        {"text", "say \"hi\"\nthen go"},
        {"empty", ""},
        {"null", nullptr},
        {"game_id", "9"},
        {"session_id", "1"},
    };
    Analytics::SendEvent("kinds", data);
    // The text value contains a line break, so a single line also proves that it was escaped.
    ASSERT_EQ(BufferedLines().size(), 1u);
    EXPECT_NE(BufferedLines()[0].find(R"("null":null)"), std::string::npos) << "nulls are written";

    GDPR::SetState(GDPR::State::Accepted);

    ASSERT_EQ(service->received.size(), 1u);
    EXPECT_EQ(service->received[0].data, data);
}

TEST_F(LocalBuffer, EventObjectsComeBackAsNamedEventsWithTheNumbersOfTheirResend) {
    Analytics::SendEvent(Zentro::Analytics::EventLevelComplete(2, "2", 140));
    // Event objects are stored without session and game numbers. They get them when re-sent as
    // named events, hence session 8 here, unlike the plain event in the first test.
    sessionId = "8";

    GDPR::SetState(GDPR::State::Accepted);

    const AnalyticsData expected{
        {"level", 2}, {"levelName", "2"}, {"score", 140}, {"session_id", "8"}, {"game_id", "3"}};
    EXPECT_EQ(service->received, (std::vector<ReceivedEvent>{{"LevelComplete", expected, false}}));
}

TEST_F(LocalBuffer, UnreadableLinesAreSkippedAndTheRestSent) {
    {
        std::filesystem::create_directories(ASStorage::FilePath().parent_path());
        std::ofstream file(ASStorage::FilePath());
        // The second line is cut off mid-value. The third is valid JSON but holds a boolean, and
        // it is skipped as well.
        file << R"({"name":"first","data":{"n":1,"game_id":"1","session_id":"1"}})" << "\n"
             << R"({"name":"torn","data":{"n":)" << "\n"
             << R"({"name":"flag","data":{"on":true}})" << "\n"
             << R"({"name":"last","data":{"n":3,"game_id":"1","session_id":"1"}})" << "\n";
    }

    GDPR::SetState(GDPR::State::Accepted);

    ASSERT_EQ(service->received.size(), 2u);
    EXPECT_EQ(service->received[0].name, "first");
    EXPECT_EQ(service->received[1].name, "last");
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "unreadable"));
    EXPECT_FALSE(std::filesystem::exists(ASStorage::FilePath()));
}

TEST_F(LocalBuffer, WithoutConsentFlushKeepsTheFile) {
    for (GDPR::State state : {GDPR::State::Declined, GDPR::State::Unknown, GDPR::State::None}) {
        GDPR::SetState(state);
        Analytics::SendEvent("DCfailed", {{"gameID", 1}});
        Analytics::Flush();
        EXPECT_TRUE(service->received.empty()) << Zentro::ToString(state);
    }
    // One line per state: a flush without consent neither drops lines nor writes them again.
    EXPECT_EQ(BufferedLines().size(), 3u);
}

TEST_F(LocalBuffer, ConcurrentSendersLoseNoLine) {
    constexpr int kThreads = 8;
    constexpr int kEventsPerThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kEventsPerThread; ++i) {
                // Gives every event its own id, from 0 to 1599, so a lost one shows as a smaller
                // set.
                Analytics::SendEvent("tick", {{"id", t * kEventsPerThread + i}});
            }
        });
    }
    for (auto& thread : threads) thread.join();

    std::set<int64_t> ids;
    for (const auto& line : BufferedLines()) {
        // Parsing throws on malformed text, so two lines written into each other fail the test
        // here.
        auto json = nlohmann::json::parse(line);
        ids.insert(json["data"]["id"].get<int64_t>());
    }
    EXPECT_EQ(ids.size(), static_cast<size_t>(kThreads * kEventsPerThread));

    GDPR::SetState(GDPR::State::Accepted);
    // The set above hides duplicates, but this count does not: 8 × 200 = 1600 events must arrive.
    EXPECT_EQ(service->received.size(), static_cast<size_t>(kThreads * kEventsPerThread));
}

}  // namespace
}  // namespace analytics_test
