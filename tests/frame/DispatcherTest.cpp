/*
 * Exercises the process-wide signal bus: matching by name, handler order, removal by identity,
 * changes made while a signal is being sent and use from several threads, and then the parsing of
 * signal parameters. The single-threaded bus tests subscribe through the fixture, which remembers
 * each pair so that TearDown can take it off the bus again. Handlers made by Recorder append to
 * calls, which is then compared with the expected sequence. The threaded test talks to Dispatcher
 * directly and does its own removal, because the fixture's plain vector could not be filled from
 * several threads at once.
 */
#include "frame/Dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/LogCapture.h"

namespace {

using Zentro::Dispatcher;
using Handler = Dispatcher::Handler;

// The bus is process-wide: every test unregisters what it registered.
class DispatcherTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Recorder handlers point at the fixture, so one left on the bus would write into a
        // destroyed object at the next matching signal. One removal runs per recorded
        // registration, which also covers a handler registered twice; pairs that a test has
        // already removed are simply asked for again.
        for (auto& [signal, handler] : registered_) Dispatcher::Unsubscribe(signal, handler);
    }

    void Subscribe(const std::string& signal, const Handler& handler) {
        Dispatcher::Subscribe(signal, handler);
        registered_.emplace_back(signal, handler);
    }

    // A handler that appends "<tag>:<signal text>" to `calls`.
    Handler Recorder(const std::string& tag) {
        return Handler([this, tag](const std::string& signal) { calls.push_back(tag + ":" + signal); });
    }

    std::vector<std::string> calls;
    LogCapture log;

private:
    std::vector<std::pair<std::string, Handler>> registered_;
};

struct RoutingCase {
    const char* sent;
    bool reaches;
};

TEST_F(DispatcherTest, RoutesByNameAndPassesTheWholeText) {
    // Names must match exactly and in the same case: neither the shorter REWARDED nor the longer
    // REWARDED_VIDEO_COMPLETED reaches the handler. A leading question mark is skipped, so
    // ?REWARDED_VIDEO still has the name REWARDED_VIDEO, while a lone question mark has no name at
    // all.
    const RoutingCase cases[] = {
        {"REWARDED_VIDEO", true},
        {"REWARDED_VIDEO?cooldown=30&source=strategy", true},
        {"REWARDED_VIDEO?", true},
        {"?REWARDED_VIDEO", true},
        {"REWARDED_VIDEO_COMPLETED?cooldown=5", false},
        {"rewarded_video", false},
        {"REWARDED", false},
        {"?", false},
        {"", false},
    };
    Subscribe("REWARDED_VIDEO", Recorder("h"));
    for (const auto& c : cases) {
        calls.clear();
        Dispatcher::SendSignal(c.sent);
        std::vector<std::string> expected;
        if (c.reaches) expected.push_back(std::string("h:") + c.sent);
        EXPECT_EQ(calls, expected) << "sent \"" << c.sent << "\"";
    }
    // Five of the signals above found no handler, so this also shows that an unhandled signal is
    // not logged.
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(DispatcherTest, SubscribingIgnoresTheParametersOfTheSignal) {
    Subscribe("SET_PROFILE?profile=ignored", Recorder("h"));
    Dispatcher::SendSignal("SET_PROFILE?profile=default");
    EXPECT_EQ(calls, std::vector<std::string>{"h:SET_PROFILE?profile=default"});
}

TEST_F(DispatcherTest, EmptyNamesRegisterNothing) {
    Subscribe("", Recorder("empty"));
    Subscribe("?", Recorder("question"));
    // This is the only one of the three that yields a name, X, so the plain X sent below reaches
    // one handler.
    Subscribe("?X", Recorder("x"));
    Dispatcher::SendSignal("?");
    Dispatcher::SendSignal("X");
    EXPECT_EQ(calls, std::vector<std::string>{"x:X"});
}

TEST_F(DispatcherTest, RunsHandlersInRegistrationOrderAndTwiceWhenRegisteredTwice) {
    Handler a = Recorder("a");
    Subscribe("APP_READY", a);
    Subscribe("APP_READY", Recorder("b"));
    Subscribe("APP_READY", a);
    Dispatcher::SendSignal("APP_READY");
    EXPECT_EQ(calls, (std::vector<std::string>{"a:APP_READY", "b:APP_READY", "a:APP_READY"}));

    calls.clear();
    // Parameters are ignored when removing as well. One call takes away the earliest matching
    // registration, which turns a, b, a into b, a.
    Dispatcher::Unsubscribe("APP_READY?anything", a);
    Dispatcher::SendSignal("APP_READY");
    EXPECT_EQ(calls, (std::vector<std::string>{"b:APP_READY", "a:APP_READY"})) << "only the first registration goes";
}

struct Receiver {
    void OnSignal(const std::string& signal) { received.push_back(signal); }
    std::vector<std::string> received;
};

TEST_F(DispatcherTest, UnsubscribesByIdentity) {
    Receiver first;
    Receiver second;
    Subscribe("CONFIG_UPDATED", Handler(&first, &Receiver::OnSignal));
    Subscribe("CONFIG_UPDATED", Handler(&second, &Receiver::OnSignal));
    Subscribe("CONFIG_UPDATED", Recorder("lambda"));

    // A fresh handler of the same object and member is the same action; a lambda with
    // the same body is not.
    Dispatcher::Unsubscribe("CONFIG_UPDATED", Handler(&first, &Receiver::OnSignal));
    Dispatcher::Unsubscribe("CONFIG_UPDATED", Recorder("lambda"));
    // The handler matches but the name does not, so second must keep its registration for
    // CONFIG_UPDATED.
    Dispatcher::Unsubscribe("OTHER", Handler(&second, &Receiver::OnSignal));
    Dispatcher::SendSignal("CONFIG_UPDATED");

    EXPECT_TRUE(first.received.empty());
    EXPECT_EQ(second.received, std::vector<std::string>{"CONFIG_UPDATED"});
    EXPECT_EQ(calls, std::vector<std::string>{"lambda:CONFIG_UPDATED"});
}

TEST_F(DispatcherTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    Subscribe("SET_PROFILE", Recorder("before"));
    Subscribe("SET_PROFILE", Handler([](const std::string&) { throw std::invalid_argument("bad profile"); }));
    // An int is not a std::exception and carries no message, yet it must be caught and logged too;
    // that makes the second of the two log entries counted below.
    Subscribe("SET_PROFILE", Handler([](const std::string&) { throw 42; }));
    Subscribe("SET_PROFILE", Recorder("after"));

    Dispatcher::SendSignal("SET_PROFILE?profile=%%");

    EXPECT_EQ(calls, (std::vector<std::string>{"before:SET_PROFILE?profile=%%", "after:SET_PROFILE?profile=%%"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Exception, "bad profile"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Exception, "SET_PROFILE?profile=%%"));
    EXPECT_EQ(log.Count(), 2u);
}

TEST_F(DispatcherTest, AHandlerMayUnsubscribeItselfWhileBeingCalled) {
    Handler once;
    // The handler is captured by reference because it has to name itself: while the lambda is
    // being built, once is still empty, and a copy would keep that empty handler. The variable
    // therefore has to stay alive through both sends.
    once = Handler([this, &once](const std::string& signal) {
        calls.push_back("once:" + signal);
        Dispatcher::Unsubscribe(signal, once);
    });
    Subscribe("BANNER_SHOW", once);
    Subscribe("BANNER_SHOW", Recorder("always"));

    Dispatcher::SendSignal("BANNER_SHOW");
    Dispatcher::SendSignal("BANNER_SHOW");

    EXPECT_EQ(calls, (std::vector<std::string>{"once:BANNER_SHOW", "always:BANNER_SHOW", "always:BANNER_SHOW"}));
}

TEST_F(DispatcherTest, AHandlerAddedDuringASendIsFirstCalledByTheNextSend) {
    Handler late = Recorder("late");
    Subscribe("INTERSTITIAL", Handler([this, late](const std::string&) {
        // Subscribes only while nothing has been recorded, so the second send does not add late
        // again. The send in progress must not pick it up: the first send records adder alone, the
        // second records adder and then late.
        if (calls.empty()) Subscribe("INTERSTITIAL", late);
        calls.push_back("adder");
    }));

    Dispatcher::SendSignal("INTERSTITIAL");
    EXPECT_EQ(calls, std::vector<std::string>{"adder"});
    Dispatcher::SendSignal("INTERSTITIAL");
    EXPECT_EQ(calls, (std::vector<std::string>{"adder", "adder", "late:INTERSTITIAL"}));
}

TEST_F(DispatcherTest, AHandlerMaySendAnotherSignal) {
    Subscribe("SET_PROFILE", Handler([this](const std::string&) {
        calls.push_back("engine");
        Dispatcher::SendSignal("CONFIG_UPDATED");
    }));
    Subscribe("CONFIG_UPDATED", Recorder("strategy"));

    Dispatcher::SendSignal("SET_PROFILE?profile=b");

    EXPECT_EQ(calls, (std::vector<std::string>{"engine", "strategy:CONFIG_UPDATED"}));
}

TEST_F(DispatcherTest, ThreadsSubscribeAndSendAtOnce) {
    constexpr int kThreads = 8;
    constexpr int kSends = 200;
    std::atomic<int> sharedCalls{0};
    std::atomic<int> wrongThreadCalls{0};
    std::vector<std::atomic<int>> ownCalls(kThreads);
    std::vector<std::pair<std::string, Handler>> handlers;
    for (int i = 0; i < kThreads; ++i) {
        // All elements exist before the first thread starts, so the vector is not resized while
        // threads refer to it, and each thread writes only to its own element.
        handlers.emplace_back("OWN_" + std::to_string(i), Handler{});
    }

    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            const std::thread::id self = std::this_thread::get_id();
            Handler own([&, i, self](const std::string&) {
                ownCalls[i]++;
                if (std::this_thread::get_id() != self) wrongThreadCalls++;
            });
            Handler shared([&](const std::string&) { sharedCalls++; });
            // Kept for the main thread, which removes this handler after the join, before the
            // counters it refers to go out of scope.
            handlers[i].second = own;
            Dispatcher::Subscribe(handlers[i].first, own);
            Dispatcher::Subscribe("SHARED", shared);
            for (int n = 0; n < kSends; ++n) {
                Dispatcher::SendSignal(handlers[i].first + "?n=" + std::to_string(n));
                Dispatcher::SendSignal("SHARED");
            }
            // Threads leave at different times, so the number of shared calls varies from run to
            // run. It lies between 1600, when each of the 8 * 200 sends reaches one handler, and
            // 12800, when each reaches all eight.
            Dispatcher::Unsubscribe("SHARED", shared);
        });
    }
    for (auto& thread : threads) thread.join();

    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(ownCalls[i].load(), kSends) << "thread " << i;
        Dispatcher::Unsubscribe(handlers[i].first, handlers[i].second);
    }
    EXPECT_EQ(wrongThreadCalls.load(), 0) << "handlers run on the sender's thread";
    // Every send of SHARED happened after its own thread subscribed, so each reached
    // at least that thread's handler.
    EXPECT_GE(sharedCalls.load(), kThreads * kSends);

    sharedCalls = 0;
    Dispatcher::SendSignal("SHARED");
    EXPECT_EQ(sharedCalls.load(), 0) << "every shared handler was unsubscribed";
}

}  // namespace

namespace {

struct ParametersCase {
    const char* signal;
    // The comparator is part of the map's type, and two maps can only be compared when their types
    // agree, so it has to match what SignalParameters returns.
    std::map<std::string, std::string, std::less<>> expected;
};

TEST(DispatcherParametersTest, ReadsTheKeyValuePairsAfterTheName) {
    // A repeated key keeps its last value, a key without a value reads as empty, and a pair with
    // an empty key is dropped. Only the first equals sign splits a pair and a later question mark
    // is ordinary text, so url=a=b?c gives url the value a=b?c.
    const ParametersCase cases[] = {
        {"APP_READY", {}},
        {"REWARDED_VIDEO_COMPLETED?cooldown=30", {{"cooldown", "30"}}},
        {"SET_PROFILE?profile=default&source=remote", {{"profile", "default"}, {"source", "remote"}}},
        {"X?a=1&a=2", {{"a", "2"}}},
        {"X?flag&b=", {{"flag", ""}, {"b", ""}}},
        {"X?url=a=b?c", {{"url", "a=b?c"}}},
        {"X?&&=orphan&k=v&", {{"k", "v"}}},
        {"?X?k=v", {{"k", "v"}}},
        {"?", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Dispatcher::SignalParameters(c.signal), c.expected) << c.signal;
}

}  // namespace
