/*
 * Checks how JsonUtil turns structs into JSON and back in its serializer modes, and how the
 * asynchronous variants deliver their results. Record and Inner name their members through
 * JsonFields, and Sample builds the filled Record that the writing and round-trip tests share. The
 * synchronous tests compare text and values directly. The asynchronous ones first empty the shared
 * MainThreadQueue, start a parse, wait until its callback is queued and then run the queue
 * themselves, so the order of those calls matters.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/MainThreadQueue.h"
#include "storage/JsonUtil.h"
#include "support/LogCapture.h"

namespace {

using Zentro::JsonError;
using Zentro::JsonField;
using Zentro::JsonUtil;
using Mode = JsonUtil::SerializerMode;
using Nulls = JsonUtil::NullValueHandling;

// Hard is 3 rather than 1, so the expected "tier":3 shows that the enumerator's value is written
// and not its position.
enum class Tier { Easy = 0, Hard = 3 };

struct Inner {
    int x = 0;
    // Pairs each JSON name with a member pointer; a member left out of this tuple is neither
    // written nor read.
    static constexpr auto JsonFields() { return std::tuple{JsonField{"x", &Inner::x}}; }
    bool operator==(const Inner&) const = default;
};

struct Record {
    // The default is not zero, so a test can tell a default that was kept from a value that was
    // cleared.
    int score = 7;
    float ratio = 0;
    std::string name;
    std::vector<int> flags;
    std::optional<int> best;
    Inner inner;
    Tier tier = Tier::Easy;
    bool done = false;
    // The order of this tuple is the order of the members in the output, so moving an entry breaks
    // the expected texts below.
    static constexpr auto JsonFields() {
        return std::tuple{JsonField{"score", &Record::score}, JsonField{"ratio", &Record::ratio},
                          JsonField{"name", &Record::name},   JsonField{"flags", &Record::flags},
                          JsonField{"best", &Record::best},   JsonField{"inner", &Record::inner},
                          JsonField{"tier", &Record::tier},   JsonField{"done", &Record::done}};
    }
    // Compares the floats exactly, so a round trip has to bring back the very same ratio.
    bool operator==(const Record&) const = default;
};

// Leaves best unset, which makes it the one member that the null handling affects. The name holds
// quotes, which must come out escaped, and a non-ASCII letter, which must come out as it is.
Record Sample() {
    Record record;
    record.score = 12;
    // As a double, 0.1f is about 0.100000001, so the expected text 0.1 requires the short form of
    // the float and not its widened value.
    record.ratio = 0.1f;
    record.name = "Ann \"Ä\"";
    record.flags = {1, 2};
    record.inner.x = 3;
    record.tier = Tier::Hard;
    record.done = true;
    return record;
}

TEST(JsonUtilTest, WritesMembersInDeclaredOrderWithNullsAsAsked) {
    struct Case {
        Mode mode;
        Nulls nulls;
        const char* expected;
    };
    const char* withNull =
        R"({"score":12,"ratio":0.1,"name":"Ann \"Ä\"","flags":[1,2],"best":null,"inner":{"x":3},"tier":3,"done":true})";
    // Differs from withNull only in that the whole best member is gone, key included.
    const char* withoutNull =
        R"({"score":12,"ratio":0.1,"name":"Ann \"Ä\"","flags":[1,2],"inner":{"x":3},"tier":3,"done":true})";
    const Case cases[] = {
        {Mode::Default, Nulls::Include, withNull},
        {Mode::Default, Nulls::Ignore, withoutNull},
        {Mode::FastWithWrapper, Nulls::Include, withNull},
        {Mode::FastWithWrapper, Nulls::Ignore, withoutNull},
        // The field utility never writes nulls.
        {Mode::Fast, Nulls::Include, withoutNull},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonUtil::Serialize(Sample(), c.mode, c.nulls), c.expected) << static_cast<int>(c.mode);
    }
}

TEST(JsonUtilTest, RecordsRoundTripInEveryMode) {
    Record withBest = Sample();
    // Sample covers the empty optional and this copy a filled one, so both states of best go
    // through each mode.
    withBest.best = -4;
    for (Mode mode : {Mode::Default, Mode::Fast, Mode::FastWithWrapper}) {
        for (const Record& record : {Sample(), withBest}) {
            std::string text = JsonUtil::Serialize(record, mode);
            EXPECT_EQ(JsonUtil::Deserialize<Record>(text, mode), record) << text;
        }
    }
}

TEST(JsonUtilTest, AbsentMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    for (Mode mode : {Mode::Default, Mode::Fast, Mode::FastWithWrapper}) {
        // The unknown member holds a nested object with an array, so the reader has to step over a
        // whole subtree and still find what follows it.
        Record read = JsonUtil::Deserialize<Record>(R"({"name":"B","extra":{"deep":[1]},"best":null})", mode);
        EXPECT_EQ(read.score, 7);
        EXPECT_EQ(read.name, "B");
        EXPECT_FALSE(read.best.has_value());
    }
}

TEST(JsonUtilTest, FieldUtilityRefusesTopLevelArraysAndBareValues) {
    // Mode::Fast needs an object at the top level in both directions. An array is refused even
    // when the target is a Record, and the same inputs are accepted below in the other modes.
    EXPECT_THROW(JsonUtil::Deserialize<std::vector<int>>("[1,2]", Mode::Fast), JsonError);
    EXPECT_THROW(JsonUtil::Deserialize<Record>("[1,2]", Mode::Fast), JsonError);
    EXPECT_THROW(JsonUtil::Deserialize<int>("5", Mode::Fast), JsonError);
    EXPECT_THROW(JsonUtil::Serialize(std::vector<int>{1}, Mode::Fast), JsonError);

    EXPECT_EQ(JsonUtil::Deserialize<std::vector<int>>("[1,2]", Mode::FastWithWrapper), (std::vector<int>{1, 2}));
    // Spaces around a bare value are allowed.
    EXPECT_EQ(JsonUtil::Deserialize<int>(" 5 ", Mode::FastWithWrapper), 5);
    EXPECT_EQ(JsonUtil::Deserialize<std::vector<int>>("[1,2]", Mode::Default), (std::vector<int>{1, 2}));
    EXPECT_EQ(JsonUtil::Serialize(std::vector<Inner>{{1}, {2}}, Mode::Default), R"([{"x":1},{"x":2}])");
}

TEST(JsonUtilTest, MembersOfTheWrongTypeFailInsteadOfBeingGuessed) {
    // No text is converted to a number and no number to text or bool. Numbers must also fit: 1.5
    // is not cut to 1, 1e20 is too large for int, 1e300 for float and 99999999999 for the int
    // beneath Tier.
    const char* texts[] = {
        R"({"score":"12"})",   R"({"score":1.5})",   R"({"score":1e20})",    R"({"score":true})",
        R"({"ratio":"0.5"})",  R"({"ratio":1e300})", R"({"name":5})",        R"({"flags":{"a":1}})",
        R"({"flags":[1,"x"]})", R"({"inner":[1]})",   R"({"tier":99999999999})", R"({"done":1})",
    };
    for (const char* text : texts) {
        for (Mode mode : {Mode::Default, Mode::Fast}) {
            EXPECT_THROW(JsonUtil::Deserialize<Record>(text, mode), JsonError) << text;
        }
    }
    // A number with a fraction part is accepted for an int as long as the fraction is zero: 3.0
    // reads as 3, while 1.5 above is refused.
    EXPECT_EQ(JsonUtil::Deserialize<Record>(R"({"score":3.0})", Mode::Default).score, 3);
    // Text that is cut off or empty only has to throw something derived from std::exception,
    // whereas the type mismatches above must give a JsonError.
    EXPECT_THROW(JsonUtil::Deserialize<Record>("{\"score\":", Mode::Default), std::exception);
    EXPECT_THROW(JsonUtil::Deserialize<Record>("", Mode::Fast), std::exception);
}

TEST(JsonUtilTest, RecordsTravelInsidePlainJsonValues) {
    // The outer braces make an object with one key, and the vector holds a single Inner with x =
    // 5. Both directions go through nlohmann's own conversions, without a call to JsonUtil.
    nlohmann::json json = {{"list", std::vector<Inner>{{5}}}};
    EXPECT_EQ(json.dump(), R"({"list":[{"x":5}]})");
    EXPECT_EQ(json["list"][0].get<Inner>().x, 5);
}

// Waits for the worker to hand its result over; the result itself is checked after the
// main-thread queue runs.
void WaitForQueuedWork(size_t pendingBefore) {
    while (engine::MainThreadQueue::Instance().PendingCount() == pendingBefore) std::this_thread::yield();
}

TEST(JsonUtilTest, AsyncResultsArriveOnTheMainThreadOnly) {
    auto& queue = engine::MainThreadQueue::Instance();
    // Empties the queue so that the pending count starts at 0. With a leftover entry,
    // WaitForQueuedWork(0) would return at once, before the worker had delivered anything.
    queue.RunPending();
    std::optional<Record> received;
    std::thread::id callbackThread;
    int calls = 0;
    // The callback captures locals by reference, which holds only because the queue is run before
    // this function returns.
    JsonUtil::DeserializeAsync<Record>(R"({"score":41})", [&](std::optional<Record> result) {
        received = std::move(result);
        callbackThread = std::this_thread::get_id();
        ++calls;
    });
    WaitForQueuedWork(0);
    // The result is already queued here, so a count of 0 shows that the worker did not call the
    // callback itself.
    EXPECT_EQ(calls, 0);
    queue.RunPending();
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->score, 41);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
}

TEST(JsonUtilTest, AsyncFailureIsLoggedAndGivesNone) {
    LogCapture log(LogCapture::Echo::Quiet);
    auto& queue = engine::MainThreadQueue::Instance();
    queue.RunPending();
    bool typedCalled = false;
    // Starts out filled, as byType does below, so that an empty value at the end can only come
    // from the callback.
    std::optional<Record> typed = Record{};
    JsonUtil::DeserializeAsync<Record>(R"({"score":"x"})", [&](std::optional<Record> result) {
        typed = std::move(result);
        typedCalled = true;
    });
    WaitForQueuedWork(0);
    std::any byType = 1;
    JsonUtil::DeserializeAsyncByType("not json", JsonUtil::TypeOf<Inner>(), [&](std::any result) { byType = result; });
    // The queue has not run since the first parse, so that callback still counts as 1 and the wait
    // ends when the second one joins it. Running the queue in between would make this wait return
    // too early.
    WaitForQueuedWork(1);
    queue.RunPending();

    EXPECT_TRUE(typedCalled);
    EXPECT_FALSE(typed.has_value());
    EXPECT_FALSE(byType.has_value());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Exception, "Can't Deserialize to {anonymous}::Record\n"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Exception, "Can't Deserialize to {anonymous}::Inner\n"));
}

TEST(JsonUtilTest, AsyncByTypeGivesTheValueOfThatType) {
    auto& queue = engine::MainThreadQueue::Instance();
    queue.RunPending();
    std::any result;
    JsonUtil::DeserializeAsyncByType(R"({"x":9})", JsonUtil::TypeOf<Inner>(), [&](std::any value) { result = value; });
    WaitForQueuedWork(0);
    queue.RunPending();
    ASSERT_TRUE(result.has_value());
    // any_cast throws unless the any holds exactly an Inner, so this line checks the type as well
    // as the value.
    EXPECT_EQ(std::any_cast<Inner>(result).x, 9);
}

}  // namespace
