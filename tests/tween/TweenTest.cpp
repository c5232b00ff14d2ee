/*
 * Exercises single tweens: timing, easing, loops, handles, callbacks, and the ways a tween can
 * end. A test sets up a tween through the manager, moves time with Step or with Update, which
 * takes a scaled and an unscaled delta, and then reads the probe's value and write count. Tests
 * that loop over cases make a local manager and fresh values per case, so no state carries over.
 * Expected values are worked out by hand, mostly with linear easing.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "tween/TweenManager.h"
#include "tween/TweenTestSupport.h"
#include "tween/Tweens.h"

namespace tween {
namespace {

using testing::Probe;
using testing::Step;

class TweenTest : public ::testing::Test {
protected:
    // The start is not passed in: the tween reads it from the probe when it begins to play, so a
    // test can set probe.value first.
    Tween Linear(float end, float duration) {
        return manager.To(probe.getter(), probe.setter(), end, duration, probe.target()).SetEase(Ease::Linear);
    }

    TweenManager manager;
    Probe probe;
};

TEST_F(TweenTest, MovesFromTheStartValueToTheEndAndCompletesOnce) {
    probe.value = 2.0f;
    int completes = 0;
    Tween t = Linear(10.0f, 1.0f).OnComplete([&] { ++completes; });
    // A quarter of the way from 2 to 10 is 2 + 8 * 0.25 = 4. Two more steps reach 0.75, which
    // gives 8.
    Step(manager, 0.25f);
    EXPECT_FLOAT_EQ(probe.value, 4.0f);
    EXPECT_TRUE(t.IsPlaying());
    Step(manager, 0.25f, 2);
    EXPECT_FLOAT_EQ(probe.value, 8.0f);
    // The steps overshoot the end on purpose: the value must stop at exactly 10 and completion
    // must not repeat.
    Step(manager, 0.5f, 3);
    EXPECT_EQ(probe.value, 10.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(manager.ActiveCount(), 0);
}

TEST_F(TweenTest, NewTweensUseTheDefaultOutQuadEase) {
    manager.To(probe.getter(), probe.setter(), 10.0f, 1.0f);
    Step(manager, 0.5f);
    // OutQuad at half time gives 1 - (1 - 0.5)^2 = 0.75, so 7.5, where linear easing would give 5.
    EXPECT_FLOAT_EQ(probe.value, 7.5f);
}

TEST_F(TweenTest, DelayLeavesTheTargetAloneAndReadsTheStartWhenItEnds) {
    Tween t = Linear(10.0f, 1.0f).SetDelay(0.5f);
    Step(manager, 0.25f);
    EXPECT_EQ(probe.writes, 0);
    probe.value = 6.0f;  // moved by someone else during the delay
    // Time is now 0.75, of which 0.25 lies past the delay. The start is read as 6, so the value is
    // 6 + 4 * 0.25 = 7, and Elapsed leaves the delay out.
    Step(manager, 0.5f);
    EXPECT_FLOAT_EQ(probe.value, 7.0f);
    EXPECT_FLOAT_EQ(t.Elapsed(), 0.25f);
}

TEST_F(TweenTest, LoopsRestartOrYoyoAtKnownTimes) {
    struct Case {
        LoopType type;
        int loops;
        float time;
        float expected;
        bool active;
    };
    // Odd Yoyo loops run forward and even ones backward, so two loops end at 0 and three at 10. At
    // 5.5 both endless types read 5; at 5.75 the sixth Yoyo loop, running backward, is at 10 - 7.5
    // = 2.5, which tells the two apart.
    const Case cases[] = {
        {LoopType::Restart, 2, 1.25f, 2.5f, true},
        {LoopType::Restart, 2, 2.0f, 10.0f, false},
        {LoopType::Yoyo, 2, 1.25f, 7.5f, true},
        {LoopType::Yoyo, 2, 2.0f, 0.0f, false},
        {LoopType::Yoyo, 3, 3.0f, 10.0f, false},
        {LoopType::Restart, kInfiniteLoops, 5.5f, 5.0f, true},
        {LoopType::Yoyo, kInfiniteLoops, 5.5f, 5.0f, true},
        {LoopType::Yoyo, kInfiniteLoops, 5.75f, 2.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("loops " + std::to_string(c.loops) + " at " + std::to_string(c.time));
        TweenManager local;
        Probe p;
        Tween t = local.To(p.getter(), p.setter(), 10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        // The times are multiples of 0.25, so the division is exact and the cast drops nothing.
        Step(local, 0.25f, static_cast<int>(c.time / 0.25f));
        EXPECT_NEAR(p.value, c.expected, 1e-4f);
        EXPECT_EQ(t.IsActive(), c.active);
    }
}

TEST_F(TweenTest, EachLoopEndRunsOnStepCompleteEvenInOneLargeStep) {
    int steps = 0, completes = 0;
    Linear(10.0f, 0.5f).SetLoops(3).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
    // This passes the loop end at 0.5. The next step crosses those at 1.0 and 1.5 together, and
    // each must be reported, the final one included.
    Step(manager, 0.75f);
    EXPECT_EQ(steps, 1);
    Step(manager, 5.0f);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, RelativeEndIsAddedToTheStart) {
    probe.value = 5.0f;
    Linear(3.0f, 1.0f).SetRelative();
    Step(manager, 1.0f);
    EXPECT_EQ(probe.value, 8.0f);
}

TEST_F(TweenTest, KillWithOrWithoutCompleting) {
    struct Case {
        bool complete;
        float value;
        int completes;
    };
    // Both ways run OnKill once, but only the completing kill writes the end value and runs
    // OnComplete.
    for (const Case& c : {Case{false, 2.5f, 0}, Case{true, 10.0f, 1}}) {
        SCOPED_TRACE(c.complete ? "completing" : "not completing");
        TweenManager local;
        Probe p;
        int completes = 0, kills = 0;
        Tween t = local.To(p.getter(), p.setter(), 10.0f, 1.0f)
                      .SetEase(Ease::Linear)
                      .OnComplete([&] { ++completes; })
                      .OnKill([&] { ++kills; });
        Step(local, 0.25f);
        t.Kill(c.complete);
        EXPECT_FLOAT_EQ(p.value, c.value);
        EXPECT_EQ(completes, c.completes);
        EXPECT_EQ(kills, 1);
        EXPECT_FALSE(t.IsActive());
        // The handle is dead by now, so a second kill, even a completing one, must change nothing.
        t.Kill(true);
        Step(local, 1.0f);
        EXPECT_FLOAT_EQ(p.value, c.value);
        EXPECT_EQ(completes, c.completes);
        EXPECT_EQ(kills, 1);
    }
}

TEST_F(TweenTest, KillingByTargetLeavesOtherTargetsRunning) {
    Probe other;
    Linear(10.0f, 1.0f);
    // This tween would still be in its delay, yet it counts towards the two that the kill finds.
    manager.To(probe.getter(), probe.setter(), 10.0f, 1.0f, probe.target()).SetDelay(0.5f);
    manager.To(other.getter(), other.setter(), 10.0f, 1.0f, other.target()).SetEase(Ease::Linear);
    EXPECT_TRUE(manager.IsTweening(&probe));
    EXPECT_EQ(manager.Kill(&probe), 2);
    EXPECT_FALSE(manager.IsTweening(&probe));
    Step(manager, 0.5f);
    // The kill came before any update, so neither tween had a chance to write.
    EXPECT_EQ(probe.writes, 0);
    EXPECT_FLOAT_EQ(other.value, 5.0f);
}

TEST_F(TweenTest, AStaleHandleDoesNotReachATweenThatReusedItsSlot) {
    Tween first = Linear(1.0f, 0.25f);
    Step(manager, 0.5f);
    // The rest of the test means something only once the first tween is gone, hence ASSERT.
    ASSERT_FALSE(first.IsActive());
    Probe other;
    Tween second = manager.To(other.getter(), other.setter(), 10.0f, 1.0f).SetEase(Ease::Linear);
    // If the old handle reached the second tween, the kill or the pause would keep it from 10, and
    // five loops would keep it active after the step.
    first.Kill();
    first.Pause();
    first.SetLoops(5);
    Step(manager, 1.0f);
    EXPECT_EQ(other.value, 10.0f);
    EXPECT_FALSE(second.IsActive());
}

TEST_F(TweenTest, UnscaledTweensIgnoreAZeroScaledDelta) {
    Probe scaled;
    Tween unscaledTween = Linear(10.0f, 1.0f).SetUpdate(true);
    manager.To(scaled.getter(), scaled.setter(), 10.0f, 1.0f).SetEase(Ease::Linear);
    // The first argument is scaled time and the second real time. SetUpdate(true) selects the
    // second, so this tween moves by 0.5 while the other stands still, as in a paused game.
    manager.Update(0.0f, 0.5f);
    EXPECT_FLOAT_EQ(probe.value, 5.0f);
    EXPECT_EQ(scaled.value, 0.0f);
    EXPECT_FLOAT_EQ(unscaledTween.Elapsed(), 0.5f);
}

TEST_F(TweenTest, ADeadTargetKillsItsTweensWithoutCallingTheSetterOrCallbacks) {
    int callbacks = 0;
    Tween running = Linear(10.0f, 1.0f).OnUpdate([&] { ++callbacks; }).OnComplete([&] { ++callbacks; });
    Probe waiting;
    manager.To(waiting.getter(), waiting.setter(), 10.0f, 1.0f, waiting.target())
        .SetDelay(1.0f)
        .OnKill([&] { ++callbacks; });
    Step(manager, 0.25f);
    int writes = probe.writes;
    // OnUpdate already ran during the live frame, so the count starts afresh just before the
    // targets die.
    callbacks = 0;
    *probe.alive = false;
    *waiting.alive = false;
    // Long enough to finish both tweens, had their targets lived. Even OnKill stays silent, since
    // callbacks may refer to the dead object.
    Step(manager, 2.0f);
    EXPECT_EQ(probe.writes, writes);
    EXPECT_EQ(waiting.writes, 0);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(running.IsActive());
    EXPECT_EQ(manager.ActiveCount(), 0);
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweens) {
    Probe victim;
    Tween victimTween = manager.To(victim.getter(), victim.setter(), 10.0f, 4.0f).SetEase(Ease::Linear);
    // Sized up front and never resized, so the getters and setters can reach their element by
    // index through the whole test.
    std::vector<float> spawned(64, 0.0f);
    Linear(1.0f, 0.5f).OnComplete([&] {
        victimTween.Kill();
        // Enough new tweens to force the manager's tables to grow mid-update.
        for (size_t i = 0; i < spawned.size(); ++i)
            manager.To([&, i] { return spawned[i]; }, [&, i](float v) { spawned[i] = v; }, 8.0f, 1.0f).SetEase(Ease::Linear);
    });
    Step(manager, 0.5f);
    // The victim may or may not have moved in the update that killed it, so the test compares with
    // the value found here instead of a fixed number.
    float victimValue = victim.value;
    EXPECT_EQ(spawned.front(), 0.0f);  // created tweens play from the next update
    Step(manager, 0.5f);
    EXPECT_EQ(victim.value, victimValue);
    // Half of the 1 second duration towards 8 gives 4. The killer and its victim are gone, which
    // leaves the 64 new tweens active.
    for (float v : spawned) EXPECT_FLOAT_EQ(v, 4.0f);
    EXPECT_EQ(manager.ActiveCount(), 64);
}

TEST_F(TweenTest, ATweenMayKillItselfFromItsOwnCallbacks) {
    int updates = 0, completes = 0;
    // Declared before the tween is made so that the lambda can capture it by reference and see the
    // handle assigned afterwards.
    Tween self;
    self = Linear(10.0f, 1.0f).OnUpdate([&] {
        if (++updates == 2) self.Kill();
    }).OnComplete([&] { ++completes; });
    Step(manager, 0.25f, 8);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(completes, 0);
    // The value is written before OnUpdate runs, so the kill in the second update, at 0.5, leaves
    // 5 in place.
    EXPECT_FLOAT_EQ(probe.value, 5.0f);

    Probe other;
    int otherCompletes = 0;
    Tween again;
    again = manager.To(other.getter(), other.setter(), 1.0f, 0.25f).OnComplete([&] {
        ++otherCompletes;
        // A completing kill from inside OnComplete must not complete the tween again, or the
        // callback would call itself without end.
        again.Kill(true);
    });
    Step(manager, 0.5f, 2);
    EXPECT_EQ(otherCompletes, 1);
}

TEST_F(TweenTest, PauseStopsTimeUntilPlay) {
    Tween t = Linear(10.0f, 1.0f);
    Step(manager, 0.25f);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    Step(manager, 0.5f);
    EXPECT_FLOAT_EQ(probe.value, 2.5f);
    t.Play();
    // Paused time is not made up: 0.25 + 0.5 gives 7.5, whereas counting the pause would have
    // ended the tween.
    Step(manager, 0.5f);
    EXPECT_FLOAT_EQ(probe.value, 7.5f);
}

TEST_F(TweenTest, CompletingAnEndlessLoopEndsTheCurrentLoop) {
    int completes = 0;
    Tween t = Linear(10.0f, 1.0f).SetLoops(kInfiniteLoops, LoopType::Yoyo).OnComplete([&] { ++completes; });
    // At 1.25 the tween is a quarter into its second loop. An endless tween has no final end to
    // jump to, so Complete uses the end of the loop in progress.
    Step(manager, 1.25f);
    t.Complete();
    EXPECT_EQ(probe.value, 0.0f);  // the second, backward loop ends at the start
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, AKeptTweenCanBeRewoundAndRestarted) {
    int completes = 0;
    // Without auto-kill the tween outlives its completion, and its handle can still be queried and
    // replayed.
    Tween t = Linear(10.0f, 1.0f).SetAutoKill(false).OnComplete([&] { ++completes; });
    Step(manager, 1.0f);
    EXPECT_TRUE(t.IsComplete());
    Step(manager, 1.0f);
    EXPECT_EQ(completes, 1);
    // Rewind puts the start value back and leaves the tween stopped, so the step that follows
    // doesn't move it. Restart sets it going again.
    t.Rewind();
    EXPECT_EQ(probe.value, 0.0f);
    Step(manager, 0.5f);
    EXPECT_EQ(probe.value, 0.0f);
    t.Restart();
    Step(manager, 0.5f);
    EXPECT_FLOAT_EQ(probe.value, 5.0f);
    // Without the second argument, Goto writes the value for that time at once and leaves the
    // tween paused.
    t.Goto(0.75f);
    EXPECT_FLOAT_EQ(probe.value, 7.5f);
    EXPECT_FALSE(t.IsPlaying());
    // Going to the end time completes the tween again, without waiting for an update.
    t.Goto(1.0f, true);
    EXPECT_EQ(completes, 2);
}

TEST_F(TweenTest, VirtualFloatsAndDelayedCalls) {
    std::vector<float> seen;
    manager.Float(4.0f, 8.0f, 1.0f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
    int called = 0;
    manager.DelayedCall(0.5f, [&] { ++called; });
    manager.DelayedCall(0.5f, [&] { ++called; }, false);
    // No scaled time passes, so the float tween starts and writes 4 without advancing.
    manager.Update(0.0f, 0.5f);
    EXPECT_EQ(seen, std::vector<float>{4.0f});  // starting writes the start value
    EXPECT_EQ(called, 1);  // the unscaled one; the scaled one saw no time
    // One step covers the full duration, so the setter sees 8 and no values between.
    manager.Update(1.0f, 1.0f);
    EXPECT_EQ(called, 2);
    EXPECT_EQ(seen, (std::vector<float>{4.0f, 8.0f}));
}

TEST(DefaultManager, ShorthandsPlayOnTheDefaultManager) {
    TweenManager& manager = TweenManager::Default();
    float value = 0.0f, virtualValue = 0.0f;
    int called = 0;
    // The address of value is the key that IsTweening looks up. The liveness function is left
    // empty, since the variable outlives its tween.
    To([&] { return value; }, [&](float v) { value = v; }, 2.0f, 1.0f, Target{&value, {}});
    DOVirtual::Float(0.0f, 4.0f, 1.0f, [&](float v) { virtualValue = v; });
    DOVirtual::DelayedCall(0.5f, [&] { ++called; });
    EXPECT_TRUE(IsTweening(&value));
    // One update finishes everything, which matters here: the callbacks refer to locals, and the
    // default manager outlives this test.
    manager.Update(1.0f, 1.0f);
    EXPECT_EQ(value, 2.0f);
    EXPECT_EQ(virtualValue, 4.0f);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(manager.ActiveCount(), 0);
}

TEST_F(TweenTest, EulerRotationTakesTheShortWayRoundUnlessAskedOtherwise) {
    using engine::Quaternion;
    using engine::Vector3;
    struct Case {
        RotateMode mode;
        float expectedYawAtHalf;
    };
    // Fast turns from 350 to 10 by +20 degrees, so halfway is 360, the same as 0. FastBeyond360
    // takes the angles as given and turns by -340, so halfway is 350 - 170 = 180. Both end at the
    // same orientation.
    for (const Case& c : {Case{RotateMode::Fast, 0.0f}, Case{RotateMode::FastBeyond360, 180.0f}}) {
        TweenManager local;
        Quaternion rotation = Quaternion::Euler(0, 350, 0);
        local.ToEuler([&] { return rotation; }, [&](Quaternion q) { rotation = q; }, {0, 10, 0}, 1.0f, c.mode)
            .SetEase(Ease::Linear);
        Step(local, 0.5f);
        EXPECT_LT(Quaternion::Angle(rotation, Quaternion::Euler(0, c.expectedYawAtHalf, 0)), 0.01f);
        Step(local, 0.5f);
        EXPECT_LT(Quaternion::Angle(rotation, Quaternion::Euler(0, 10, 0)), 0.01f);
    }
}

TEST_F(TweenTest, VectorColourAndAlphaTweens) {
    using engine::Color;
    using engine::Vector3;
    Vector3 position{1, 2, 3};
    manager.To([&] { return position; }, [&](Vector3 v) { position = v; }, Vector3{3, 2, 1}, 1.0f).SetEase(Ease::Linear);
    Color tint{1, 0, 0, 1};
    manager.ToAlpha([&] { return tint; }, [&](Color c) { tint = c; }, 0.0f, 1.0f).SetEase(Ease::Linear);
    Step(manager, 0.5f);
    tint.g = 1.0f;  // changed meanwhile: a fade keeps whatever colour is there
    // At 0.75, x is 1 + 2 * 0.75 = 2.5, z is 3 - 2 * 0.75 = 1.5 and alpha is 1 - 0.75 = 0.25. The
    // fade must take the other channels from the colour as it is now, not from a copy made at its
    // start.
    Step(manager, 0.25f);
    EXPECT_NEAR(position.x, 2.5f, 1e-5f);
    EXPECT_NEAR(position.z, 1.5f, 1e-5f);
    EXPECT_EQ(tint.g, 1.0f);
    EXPECT_FLOAT_EQ(tint.a, 0.25f);
}

TEST_F(TweenTest, AThrowingCallbackIsLoggedAndTheTweenGoesOn) {
    std::vector<std::string> logged;
    // The message arrives as a view, so it is copied into a string to outlast the call.
    auto previous = engine::Log::SetCapture([&](engine::LogLevel, std::string_view m) { logged.emplace_back(m); });
    engine::Log::SetEcho(false);
    int completes = 0;
    Linear(10.0f, 0.5f).OnUpdate([] { throw std::runtime_error("boom"); }).OnComplete([&] { ++completes; });
    // OnUpdate throws in both frames. The second frame also ends the tween, and the exception must
    // not keep OnComplete from running.
    Step(manager, 0.25f, 2);
    engine::Log::SetCapture(previous);
    engine::Log::SetEcho(true);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(probe.value, 10.0f);
    // One message per throw. ASSERT guards the indexing below.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("boom"), std::string::npos);
}

}  // namespace
}  // namespace tween
