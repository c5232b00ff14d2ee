/*
 * Exercises the event types through what their subscribers write down. Handlers append to a log in
 * the order they are called, so each expected list shows who was subscribed and in which order.
 * The tests go through the ways to subscribe and to leave (object and method, free function, key,
 * connection), then changes made from inside a call, a subscriber that throws, and the atomic
 * event used from eight threads at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/Event.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

// Gives the free function and the listeners, which cannot capture the fixture, a way to its log.
// Each SetUp points it at the log of the test about to run.
std::vector<std::string>* calls = nullptr;
void FreeHandler(int value) { calls->push_back("free " + std::to_string(value)); }

struct Listener {
    std::string name;
    void OnValue(int value) { calls->push_back(name + " " + std::to_string(value)); }
    void Peek(int value) const { calls->push_back(name + " peeks " + std::to_string(value)); }
};

class EventTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        calls = &log;
    }
    std::vector<std::string> log;
};

TEST_F(EventTest, TheSameHandlerTwiceRunsTwiceAndRemoveTakesTheFirst) {
    Event<void(int)> onValue;
    Listener a{"a"}, b{"b"};
    onValue.Add(&a, &Listener::OnValue);
    onValue.Add(&b, &Listener::OnValue);
    onValue.Add(&a, &Listener::OnValue);
    onValue += &FreeHandler;
    onValue.Add(&b, &Listener::Peek);
    onValue(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a 1", "b 1", "a 1", "free 1", "b peeks 1"}));

    log.clear();
    // Of the two equal entries for a, the one ahead of b goes. That is why the next call reaches b
    // before a.
    EXPECT_TRUE(onValue.Remove(&a, &Listener::OnValue));
    EXPECT_TRUE(onValue -= &FreeHandler);
    // The result tells whether something was removed; the handler was added once, so the second
    // attempt finds none.
    EXPECT_FALSE(onValue -= &FreeHandler);
    EXPECT_TRUE(onValue.Remove(&b, &Listener::Peek));
    // b is still subscribed with OnValue, so a match needs both the object and the method.
    EXPECT_FALSE(onValue.Remove(&b, &Listener::Peek)) << "a different method on the same object is not it";
    onValue(2);
    EXPECT_EQ(log, (std::vector<std::string>{"b 2", "a 2"}));
}

TEST_F(EventTest, KeyedLambdasAndConnections) {
    Event<void(int)> onValue;
    int owner = 0;
    // Lambdas cannot be compared, so the address of owner serves as the key for Remove. Its value
    // is not used.
    onValue.Add(&owner, [](int v) { calls->push_back("keyed " + std::to_string(v)); });
    Connection connection = onValue.Connect([](int v) { calls->push_back("connected " + std::to_string(v)); });
    {
        // Unsubscribes at the closing brace, so it hears 1 and misses 2.
        ScopedConnection scoped = onValue.Connect([](int v) { calls->push_back("scoped " + std::to_string(v)); });
        onValue(1);
    }
    EXPECT_TRUE(connection.connected());
    connection.Disconnect();
    EXPECT_FALSE(connection.connected());
    onValue(2);
    EXPECT_TRUE(onValue.Remove(&owner));
    onValue(3);
    EXPECT_EQ(log, (std::vector<std::string>{"keyed 1", "connected 1", "scoped 1", "keyed 2"}));

    Connection outlived;
    {
        Event<void(int)> shortLived;
        outlived = shortLived.Connect([](int) {});
    }
    outlived.Disconnect();  // the event is gone: nothing to do, nothing to crash
    EXPECT_FALSE(outlived.connected());
}

TEST_F(EventTest, SubscribersMayChangeTheListWhileBeingCalled) {
    Event<void()> onFire;
    // Both are declared ahead of their handlers because the first lambda captures them by
    // reference. It runs only when the event fires, by which time both are set.
    Connection second;
    Connection first = onFire.Connect([&] {
        log.push_back("first");
        second.Disconnect();  // removed before its turn: it must not run
        // Waits for the next firing, as the log after the first one shows. Letting the returned
        // Connection go does not unsubscribe the handler.
        onFire.Connect([&] { log.push_back("added"); }).connected();
        first.Disconnect();
    });
    second = onFire.Connect([&] { log.push_back("second"); });
    onFire();
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    onFire();
    // The log was not cleared, so "first" is from the earlier firing. The second firing called
    // only the handler added during it.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
}

TEST_F(EventTest, OneThrowingSubscriberDoesNotStopTheOthers) {
    Event<void(const std::string&)> onText;
    onText.Add(nullptr, [&](const std::string& t) { log.push_back("before " + t); });
    onText.Add(nullptr, [](const std::string&) { throw std::runtime_error("subscriber broke"); });
    onText.Add(nullptr, [&](const std::string& t) { log.push_back("after " + t); });
    // The exception does not reach this caller: the event logs it and goes on to the third
    // subscriber.
    onText("x");
    EXPECT_EQ(log, (std::vector<std::string>{"before x", "after x"}));
    EXPECT_TRUE(LogContains(LogLevel::Exception, "subscriber broke"));
    onText.Clear();
    onText("y");
    EXPECT_EQ(log.size(), 2u);
    EXPECT_TRUE(onText.empty());
}

TEST_F(EventTest, AnAtomicEventTakesSubscribersFromManyThreads) {
    AtomicEvent<void(int)> onValue;
    std::atomic<int> sum{0};
    std::vector<std::thread> threads;
    // Sized before the threads start and indexed by thread, so no two threads touch the same inner
    // vector.
    std::vector<std::vector<Connection>> connections(8);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                connections[t].push_back(onValue.Connect([&sum](int v) { sum += v; }));
                // Adds zero to the sum however many handlers are subscribed at that moment, so the
                // total below does not depend on timing.
                onValue(0);  // invoking meanwhile is safe
            }
            for (int i = 0; i < 25; ++i) connections[t][i].Disconnect();
        });
    }
    for (auto& thread : threads) thread.join();
    // 8 threads connect 50 each and drop 25 each: 400 - 200 leaves 200, and one call with 1 then
    // adds exactly 200.
    EXPECT_EQ(onValue.size(), 200u);
    onValue(1);
    EXPECT_EQ(sum.load(), 200);
}

}  // namespace
}  // namespace engine
