/*
 * Runs the transform shorthands in a test world, with a TweenSystem added to the engine so that
 * tweens advance as RunSeconds plays frames. The shorthands play on the default TweenManager,
 * which outlives a single test, so TearDown has to empty it. Children are made under an offset
 * parent to tell world space from local space. The tests cover end values, return to the start,
 * and tweens ended by a destroyed object or by a kill through their transform.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "support/TestWorld.h"
#include "tween/TransformTweens.h"
#include "tween/TweenManager.h"
#include "tween/TweenSystem.h"

namespace tween {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

class TransformTweensTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        engine().AddSystem(system_);
    }
    // Leftover tweens refer to transforms of this world, so they are killed before it is torn
    // down. The update passes zero time, so nothing advances, and the system is removed while the
    // engine is still there.
    void TearDown() override {
        TweenManager::Default().KillAll();
        TweenManager::Default().Update(0.0f, 0.0f);
        engine().RemoveSystem(system_);
        TestWorld::TearDown();
    }

    // The parent stands at y = 5, so a child with a local position of zero is at world (0, 5, 0)
    // and mixing up the two spaces changes the result.
    Transform* MakeChild() {
        Transform* parent = GameObject::Create("parent")->transform();
        parent->SetPosition({0, 5, 0});
        return GameObject::Create("child", parent)->transform();
    }

private:
    TweenSystem system_;
};

TEST_F(TransformTweensTest, MovesRotationsAndScalesReachTheirEnds) {
    struct Case {
        std::string name;
        std::function<Tween(Transform*)> start;
        std::function<bool(Transform*)> arrived;
    };
    auto near = [](Vector3 a, Vector3 b) { return Vector3::Distance(a, b) < 1e-4f; };
    // The position checks read world space: a local move to (1, 2, 3) arrives at (1, 7, 3), and a
    // local y of -1 at 4. The single-axis moves must leave x and z at 0.
    const Case cases[] = {
        {"move", [](Transform* t) { return DOMove(t, {1, 2, 3}, 0.5f); },
         [&](Transform* t) { return near(t->position(), {1, 2, 3}); }},
        {"local move", [](Transform* t) { return DOLocalMove(t, {1, 2, 3}, 0.5f); },
         [&](Transform* t) { return near(t->position(), {1, 7, 3}); }},
        {"move y", [](Transform* t) { return DOMoveY(t, -1.0f, 0.5f); },
         [&](Transform* t) { return near(t->position(), {0, -1, 0}); }},
        {"local move y", [](Transform* t) { return DOLocalMoveY(t, -1.0f, 0.5f); },
         [&](Transform* t) { return near(t->position(), {0, 4, 0}); }},
        {"rotate", [](Transform* t) { return DORotate(t, {0, 90, 0}, 0.5f); },
         [](Transform* t) { return Quaternion::Angle(t->rotation(), Quaternion::Euler(0, 90, 0)) < 0.01f; }},
        {"local rotate quaternion", [](Transform* t) { return DOLocalRotateQuaternion(t, Quaternion::Euler(0, 0, 45), 0.5f); },
         [](Transform* t) { return Quaternion::Angle(t->localRotation(), Quaternion::Euler(0, 0, 45)) < 0.01f; }},
        {"scale", [](Transform* t) { return DOScale(t, 2.0f, 0.5f); },
         [&](Transform* t) { return near(t->localScale(), {2, 2, 2}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* t = MakeChild();
        Tween tween = c.start(t);
        // Half the duration: a tween that jumped straight to its end would fail here.
        RunSeconds(0.25);
        EXPECT_TRUE(tween.IsPlaying());
        EXPECT_FALSE(c.arrived(t));
        // The total of 0.75 leaves slack beyond the 0.5 duration, so the result doesn't hang on
        // the exact frame of the end.
        RunSeconds(0.5);
        EXPECT_TRUE(c.arrived(t));
        EXPECT_FALSE(tween.IsActive());
    }
}

TEST_F(TransformTweensTest, PunchesAndShakesComeBackToTheStart) {
    Transform* t = MakeChild();
    t->SetLocalScale({1, 1, 1});
    // A start rotation and position other than identity and zero tell a return to the start from a
    // reset to defaults.
    t->SetLocalRotation(Quaternion::Euler(0, 0, 10));
    t->SetLocalPosition({1, 0, 0});
    Tween punch = DOPunchScale(t, {0.05f, -0.2f, 0.05f}, 0.5f, 10, 1.0f);
    DOShakeRotation(t, 0.3f, {0, 0, 100}, 4, 70.0f);
    DOShakePosition(t, 0.4f, 0.5f);
    RunSeconds(0.15);  // mid-swing, not on a zero crossing
    EXPECT_NE(t->localScale(), (Vector3{1, 1, 1}));
    EXPECT_TRUE(punch.IsPlaying());
    // By 0.65 the longest of the three, the 0.5 punch, has ended.
    RunSeconds(0.5);
    // These comparisons are exact, so the last write must be the start value itself and not a
    // nearly faded swing.
    EXPECT_EQ(t->localScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(t->localRotation(), Quaternion::Euler(0, 0, 10));
    EXPECT_EQ(t->localPosition(), (Vector3{1, 0, 0}));
}

TEST_F(TransformTweensTest, DestroyingTheObjectKillsItsTweens) {
    Transform* t = MakeChild();
    int completes = 0;
    Tween move = DOMove(t, {9, 9, 9}, 1.0f).OnComplete([&] { ++completes; });
    // The delay keeps this tween waiting when the object is destroyed at 0.1, so a tween that
    // hasn't started is covered too.
    Tween shake = DOShakeScale(t, 1.0f).SetDelay(0.5f);
    RunSeconds(0.1);
    engine::Destroy(t->gameObject());
    // The move would have finished by now, so the zero completion count tells a kill from a normal
    // end.
    RunSeconds(1.5);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(shake.IsActive());
    EXPECT_EQ(completes, 0);
}

TEST_F(TransformTweensTest, KillingByTransformStopsOnlyItsTweens) {
    Transform* a = MakeChild();
    Transform* b = MakeChild();
    DOMove(a, {1, 1, 1}, 1.0f);
    DOScale(a, 3.0f, 1.0f);
    Tween other = DOScale(b, 3.0f, 1.0f);
    RunSeconds(0.1);
    Vector3 frozen = a->localScale();
    // The transform is the key its tweens are found by. The count covers the move and the scale,
    // and b's tween is left alone.
    EXPECT_EQ(Tween::Kill(a), 2);
    RunSeconds(0.2);
    EXPECT_EQ(a->localScale(), frozen);
    EXPECT_TRUE(other.IsPlaying());
    // A null transform gives an inactive handle, so callers may chain on the result without a
    // check of their own.
    EXPECT_EQ(DOMove(nullptr, {1, 1, 1}, 1.0f).IsActive(), false);
}

}  // namespace
}  // namespace tween
