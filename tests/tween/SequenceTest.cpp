/*
 * Plays sequences of tweens on a TweenManager in fixed time steps and compares probe values,
 * callback counts and a time-stamped log with results worked out by hand. Advance moves the
 * fixture's clock and then updates the manager, so a callback that calls Note is stamped with the
 * time its frame has reached. Probes stand in for animated objects: they hold the value, count the
 * writes and carry a liveness flag. Step sizes such as 0.25 and 0.5 are exact in binary, which
 * keeps frames on the timeline's boundaries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "tween/TweenManager.h"
#include "tween/TweenTestSupport.h"

namespace tween {
namespace {

using testing::Probe;
using testing::Step;

class SequenceTest : public ::testing::Test {
protected:
    // Linear easing lets a test read values straight off the clock, and passing the probe's target
    // ties the tween to its liveness flag.
    Tween Move(Probe& p, float end, float duration) {
        return manager.To(p.getter(), p.setter(), end, duration, p.target()).SetEase(Ease::Linear);
    }
    // Notes "name start" / "name done" with the timeline time of the frame.
    Tween Logged(Probe& p, const std::string& name, float duration) {
        // The name is captured by copy because the callbacks run long after the argument is gone.
        return Move(p, 1.0f, duration)
            .OnStart([this, name] { Note(name + " start"); })
            .OnComplete([this, name] { Note(name + " done"); });
    }
    // std::to_string prints six decimals, so 0.25 becomes "0.250000" and its first four characters
    // "0.25". Two decimals are kept only for times below 10.
    void Note(const std::string& what) { log.push_back(std::to_string(now).substr(0, 4) + " " + what); }
    void Advance(float dt, int frames) {
        for (int i = 0; i < frames; ++i) {
            // The clock moves before the update, otherwise notes would carry the time of the
            // previous frame.
            now += dt;
            manager.Update(dt, dt);
        }
    }

    TweenManager manager;
    std::vector<std::string> log;
    float now = 0.0f;
};

TEST_F(SequenceTest, AppendJoinInsertIntervalAndCallbackRunInTimelineOrder) {
    Probe a, b, c, d;
    // On the timeline, a takes 0 to 1 and b joins it at 0. The interval moves the end to 1.5,
    // where the callback sits. Insert places c at 0.25 to 0.75 without moving the end, so d runs
    // from 1.5 to 2.5.
    Sequence s = manager.NewSequence()
                     .Append(Logged(a, "a", 1.0f))
                     .Join(Logged(b, "b", 0.5f))
                     .AppendInterval(0.5f)
                     .AppendCallback([this] { Note("callback"); })
                     .Insert(0.25f, Logged(c, "c", 0.5f))
                     .Append(Logged(d, "d", 1.0f))
                     .OnComplete([this] { Note("sequence done"); });
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    // Twelve frames reach 3.0, two past the end, so a callback that ran again after completion
    // would show in the log.
    Advance(0.25f, 12);
    const std::vector<std::string> expected = {
        "0.25 a start", "0.25 b start", "0.25 c start", "0.50 b done", "0.75 c done", "1.00 a done",
        "1.50 callback", "1.50 d start", "2.50 d done", "2.50 sequence done",
    };
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ChildrenReadTheirStartValueWhenTheTimelineReachesThem) {
    Probe p;
    manager.NewSequence().Append(Move(p, 10.0f, 1.0f)).Append(Move(p, 20.0f, 1.0f));
    Advance(0.5f, 3);
    // At 1.5 the second child is halfway from 10, where the first left the probe, to 20. A start
    // value read at creation would have been 0 and given 10.
    EXPECT_FLOAT_EQ(p.value, 15.0f);
    Advance(0.5f, 1);
    EXPECT_EQ(p.value, 20.0f);
}

TEST_F(SequenceTest, ASequenceCanBeNestedInAnother) {
    Probe p, q;
    int innerCallbacks = 0;
    Sequence inner = manager.NewSequence().Append(Move(p, 10.0f, 1.0f)).AppendCallback([&] { ++innerCallbacks; });
    // The inner sequence lasts 1 and starts after the 0.5 interval. Join sets q beside it, from
    // 0.5 to 1.0, so one loop lasts 1.5 and two last 3.0.
    Sequence outer = manager.NewSequence().AppendInterval(0.5f).Append(inner).Join(Move(q, 4.0f, 0.5f)).SetLoops(2);
    EXPECT_FLOAT_EQ(outer.Duration(), 3.0f);
    // At 1.0 the inner sequence is 0.5 in, so p is at 5, while q has just ended.
    Advance(0.25f, 4);
    EXPECT_FLOAT_EQ(p.value, 5.0f);
    EXPECT_EQ(q.value, 4.0f);
    Advance(0.25f, 3);  // 1.75: the second loop rewound both
    EXPECT_FLOAT_EQ(p.value, 0.0f);
    EXPECT_EQ(q.value, 0.0f);
    // The inner callback sits at 1.5, the end of the first loop, and must run again at 3.0.
    EXPECT_EQ(innerCallbacks, 1);
    Advance(0.25f, 5);
    EXPECT_EQ(p.value, 10.0f);
    EXPECT_EQ(innerCallbacks, 2);
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, LoopsRewindChildrenAndRunCallbacksAgain) {
    struct Case {
        LoopType type;
        float time;
        float expected;
        int callbacks;
    };
    // The callback sits at time 0 of the loop. With Restart the second loop passes it at once, so
    // 1.25 already counts 2. With Yoyo the second loop runs backward: at 1.25 the value is 10 -
    // 2.5 = 7.5 and the callback is reached again only at 2.0.
    const Case cases[] = {
        {LoopType::Restart, 1.25f, 2.5f, 2},
        {LoopType::Restart, 2.0f, 10.0f, 2},
        {LoopType::Yoyo, 1.25f, 7.5f, 1},
        {LoopType::Yoyo, 2.0f, 0.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.time));
        TweenManager local;
        Probe p;
        int callbacks = 0;
        local.NewSequence()
            .AppendCallback([&] { ++callbacks; })
            .Append(local.To(p.getter(), p.setter(), 10.0f, 1.0f).SetEase(Ease::Linear))
            .SetLoops(2, c.type);
        Step(local, 0.25f, static_cast<int>(c.time / 0.25f));
        EXPECT_NEAR(p.value, c.expected, 1e-4f);
        EXPECT_EQ(callbacks, c.callbacks);
    }
}

TEST_F(SequenceTest, KillingASequenceKillsItsChildren) {
    Probe a, b;
    int kills = 0, completes = 0, callbacks = 0;
    Tween first = Move(a, 10.0f, 1.0f);
    Tween second = Move(b, 10.0f, 1.0f).OnComplete([&] { ++completes; });
    Sequence s = manager.NewSequence().Append(first).Append(second).AppendCallback([&] { ++callbacks; }).OnKill([&] { ++kills; });
    Advance(0.5f, 1);
    s.Kill();
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(second.IsActive());
    EXPECT_EQ(kills, 1);
    // These frames run past the sequence's full length of 2, so a child that survived the kill
    // would go on writing.
    Advance(0.5f, 4);
    EXPECT_FLOAT_EQ(a.value, 5.0f);
    // The second child was killed before the timeline reached it, so its setter never ran.
    EXPECT_EQ(b.writes, 0);
    EXPECT_EQ(manager.ActiveCount(), 0);

    TweenManager local;
    Probe c, e;
    int localCompletes = 0, localCallbacks = 0;
    Sequence t = local.NewSequence()
                     .Append(local.To(c.getter(), c.setter(), 10.0f, 1.0f))
                     .Append(local.To(e.getter(), e.setter(), 10.0f, 1.0f).OnComplete([&] { ++localCompletes; }))
                     .AppendCallback([&] { ++localCallbacks; });
    Step(local, 0.5f);
    // Killing with completion at 0.5 carries the timeline to its end: the second child, not yet
    // started, still gets its end value, and its OnComplete and the later callback run once.
    t.Kill(true);
    EXPECT_EQ(c.value, 10.0f);
    EXPECT_EQ(e.value, 10.0f);
    EXPECT_EQ(localCompletes, 1);
    EXPECT_EQ(localCallbacks, 1);
}

TEST_F(SequenceTest, ADeadChildTargetIsSkippedWhileTheRestPlays) {
    Probe doomed, survivor;
    int completes = 0;
    manager.NewSequence().Append(Move(doomed, 10.0f, 1.0f)).Join(Move(survivor, 10.0f, 1.0f)).OnComplete([&] { ++completes; });
    Advance(0.25f, 1);
    // The count is taken after one frame of play, so any write after the flag goes off shows as a
    // difference.
    int writes = doomed.writes;
    *doomed.alive = false;
    Advance(0.25f, 4);
    EXPECT_EQ(doomed.writes, writes);
    EXPECT_EQ(survivor.value, 10.0f);
    EXPECT_EQ(completes, 1);
}

TEST_F(SequenceTest, AStartedSequenceOrANestedTweenRefusesChanges) {
    // The log hook is shared by the whole process, so the previous one is kept and put back once
    // the refused calls have been made.
    auto previous = engine::Log::SetCapture([](engine::LogLevel, std::string_view) {});
    engine::Log::SetEcho(false);
    Probe a, b, c;
    Tween nested = Move(a, 10.0f, 1.0f);
    Sequence s = manager.NewSequence().Append(nested);
    manager.NewSequence().Append(nested).Append(Move(c, 10.0f, 1.0f));  // already nested: ignored
    Advance(0.5f, 1);
    // The sequence has played for a frame, so this append is refused and its duration stays 1.
    s.Append(Move(b, 10.0f, 1.0f));
    // A nested tween takes its time from its sequence. The pause is refused as well, which is why
    // a still reaches 10.
    nested.Pause();
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    // This gives b's tween 1.5 seconds from its creation at 0.5, enough for its duration of 1.
    Advance(0.5f, 3);
    engine::Log::SetCapture(previous);
    engine::Log::SetEcho(true);
    EXPECT_EQ(a.value, 10.0f);
    EXPECT_EQ(b.value, 10.0f);  // refused, so it plays on its own
    EXPECT_EQ(c.value, 10.0f);
}

TEST_F(SequenceTest, EndlessChildLoopsRunOnceAndSequenceDelaysWait) {
    auto previous = engine::Log::SetCapture([](engine::LogLevel, std::string_view) {});
    engine::Log::SetEcho(false);
    Probe p;
    // An endless child would leave the sequence without a finite length, so it counts as a single
    // loop of 1 second.
    Sequence s = manager.NewSequence().Append(Move(p, 10.0f, 1.0f).SetLoops(kInfiniteLoops)).SetDelay(0.5f);
    engine::Log::SetCapture(previous);
    engine::Log::SetEcho(true);
    Advance(0.25f, 1);
    EXPECT_EQ(p.writes, 0);
    // At 0.75 the delay has used 0.5, and the remaining 0.25 carries over into the timeline: 10 *
    // 0.25 = 2.5.
    Advance(0.5f, 1);
    EXPECT_FLOAT_EQ(p.value, 2.5f);
    Advance(1.0f, 1);
    EXPECT_EQ(p.value, 10.0f);
    EXPECT_FALSE(s.IsActive());
}

}  // namespace
}  // namespace tween
