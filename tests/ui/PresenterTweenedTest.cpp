/*
 * Checks what the tweened presenters share: when callbacks run, what interrupting does, and how
 * delay, easing and the resting value are treated. Most tests use the fixture's panel with a group
 * and a fade, start an animation with a recording callback, run frames, then compare the recorded
 * names and the alpha. The last two apply the same idea to a graphic's opacity and to a
 * transform's position and scale. The waits rely on the default show of half a second and a
 * shorter default hide.
 */
#include <gmock/gmock.h>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "render/ui/Image.h"
#include "render/ui/RectTransform.h"
#include "render/ui/UIGroup.h"
#include "ui/presenters/PresenterFadeCanvasGroup.h"
#include "ui/presenters/PresenterFadeGraphic.h"
#include "ui/presenters/PresenterMove.h"
#include "ui/presenters/PresenterScale.h"
#include "ui/PresenterWorld.h"

using namespace Zentro::UIKit;
using ::testing::ElementsAre;

namespace {

class PresenterTweenedTest : public PresenterWorld {
protected:
    void SetUp() override {
        PresenterWorld::SetUp();
        auto* object = engine::GameObject::Create("Panel");
        object->AddComponent<uikit::RectTransform>();
        group = object->AddComponent<uikit::UIGroup>();
        fade = object->AddComponent<PresenterFadeCanvasGroup>();
    }

    uikit::UIGroup* group = nullptr;
    PresenterFadeCanvasGroup* fade = nullptr;
};

TEST_F(PresenterTweenedTest, HideDuringShowRunsOnlyTheHideCallbackOnce) {
    fade->Show(Record("shown"));
    RunSeconds(0.25);  // half of the 0.5 s show
    EXPECT_TRUE(fade->inProgress());
    fade->Hide(Record("hidden"));
    RunSeconds(0.1);
    EXPECT_TRUE(calls.empty());
    // Runs well past the end of the interrupted show, so a late callback from it would be recorded
    // as well.
    RunSeconds(2.0);
    EXPECT_THAT(calls, ElementsAre("hidden"));
    EXPECT_FALSE(fade->inProgress());
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(group->interactable);
}

TEST_F(PresenterTweenedTest, ShowFadesInAndTakesPressesOnlyOnceShown) {
    // An alpha left over from earlier is ignored: Show sets it to 0 before the first frame.
    group->alpha = 0.4f;
    fade->Show(Record("shown"));
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(group->interactable);
    // Just short of the end: the group is already mostly visible and must still refuse presses.
    RunSeconds(0.45);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(group->interactable);
    EXPECT_GT(group->alpha, 0.5f);
    RunSeconds(0.1);
    EXPECT_THAT(calls, ElementsAre("shown"));
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(group->interactable);
}

TEST_F(PresenterTweenedTest, BreakCompletingRunsTheCallbackAtOnceAndBreakStoppingRunsNone) {
    struct Case {
        bool complete;
        std::vector<std::string> expected;
        float alpha;
    };
    // An alpha of -1 stands for "whatever it was when broken off". Completing jumps to 1 and runs
    // the callback inside Break, while stopping leaves the fade where it was.
    for (const Case& c : {Case{true, {"shown"}, 1.0f}, Case{false, {}, -1.0f}}) {
        calls.clear();
        fade->Show(Record("shown"));
        RunSeconds(0.2);
        const float alphaAtBreak = group->alpha;
        fade->Break(c.complete);
        EXPECT_EQ(calls, c.expected) << "complete " << c.complete;
        EXPECT_FALSE(fade->inProgress());
        // Waiting on shows that neither kind of Break leaves a tween behind that would call back
        // or move the alpha later.
        RunSeconds(1.0);
        EXPECT_EQ(calls, c.expected) << "complete " << c.complete;
        EXPECT_FLOAT_EQ(group->alpha, c.alpha >= 0.0f ? c.alpha : alphaAtBreak);
    }
}

TEST_F(PresenterTweenedTest, BreakWithNothingRunningDoesNothing) {
    fade->Break(true);
    fade->Show(Record("shown"));
    RunSeconds(1.0);
    // The show has already ended and reported, so completing again must not record a second
    // "shown".
    fade->Break(true);
    EXPECT_THAT(calls, ElementsAre("shown"));
}

TEST_F(PresenterTweenedTest, DelayAndTimeScaleZeroBothRespected) {
    fade->m_DelayShow = 0.3f;
    // With game time stopped the fade still has to run, so it must not depend on scaled time. The
    // delay of 0.3 s and the show of 0.5 s end at 0.8 s: the checks fall at 0.25 s inside the
    // delay, at 0.7 s during the fade, and at 0.9 s after it.
    engine::Time::SetTimeScale(0.0f);
    fade->Show(Record("shown"));
    RunSeconds(0.25);
    EXPECT_TRUE(fade->inProgress());
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    RunSeconds(0.45);
    EXPECT_TRUE(calls.empty());
    RunSeconds(0.2);
    EXPECT_THAT(calls, ElementsAre("shown"));
    // The time scale is static, so it is put back for the tests that follow.
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(PresenterTweenedTest, CallbackMayStartTheNextAnimationOnTheSamePresenter) {
    fade->Show([this] {
        calls.push_back("shown");
        // Starts a hide from within the show's own callback. The presenter must have finished its
        // bookkeeping for the show by then, or it would clear the busy state of the new animation.
        fade->Hide(Record("hidden"));
    });
    RunSeconds(0.51);
    EXPECT_THAT(calls, ElementsAre("shown"));
    EXPECT_TRUE(fade->inProgress());
    RunSeconds(0.21);
    EXPECT_THAT(calls, ElementsAre("shown", "hidden"));
}

TEST_F(PresenterTweenedTest, CurveEasingReplacesTheNamedEase) {
    fade->m_UseEasing = false;
    fade->m_EaseTypeShow = tween::Ease::InExpo;  // ignored
    // The curve reaches 1 at half its length and stays there. A quarter second into the
    // half-second show the alpha is therefore about 1, where InExpo would give only about 0.03.
    fade->m_CurveShow = tween::Curve({{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    fade->Show(nullptr);
    RunSeconds(0.25);
    EXPECT_NEAR(group->alpha, 1.0f, 0.05f);
}

TEST_F(PresenterTweenedTest, DestroyedMidShowNeverCallsBack) {
    fade->Show(Record("shown"));
    RunSeconds(0.1);
    // Destroying the object ends its animation without a callback, even though the show had most
    // of its time left.
    engine::Destroy(fade->gameObject());
    RunSeconds(1.0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(PresenterTweenedTest, MissingGroupAnswersAtOnceAndSaysSo) {
    auto* bare = Make<PresenterFadeCanvasGroup>("Bare");
    // Without a group to fade, both calls run their callbacks before returning, and the warning
    // carries the object's name.
    bare->Show(Record("shown"));
    bare->Hide(Record("hidden"));
    EXPECT_THAT(calls, ElementsAre("shown", "hidden"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "Bare"));
}

TEST_F(PresenterTweenedTest, FadeGraphicReturnsToItsRestingOpacity) {
    auto* object = engine::GameObject::Create("Glow");
    object->AddComponent<uikit::RectTransform>();
    auto* image = object->AddComponent<uikit::Image>();
    image->color = {0.2f, 0.4f, 0.8f, 0.6f};
    auto* presenter = object->AddComponent<PresenterFadeGraphic>();

    presenter->Show(nullptr);
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    RunSeconds(0.6);
    EXPECT_FLOAT_EQ(image->color.a, 0.6f);
    presenter->Hide(nullptr);
    RunSeconds(0.3);
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    // The opacity is 0 when this show begins, so reaching 0.6 again proves that the resting value
    // was kept from the first time and not read anew.
    presenter->Show(nullptr);
    RunSeconds(0.6);
    EXPECT_FLOAT_EQ(image->color.a, 0.6f);
    // Only the opacity is animated; the colour channels keep their values.
    EXPECT_FLOAT_EQ(image->color.r, 0.2f);
    EXPECT_FLOAT_EQ(image->color.b, 0.8f);
}

// Move and scale share one shape: show from rest + delta to rest, hide to rest + delta,
// rest captured once.
struct TransformCase {
    const char* name;
    // The functions hide whether position or scale is animated, so one test body serves both
    // cases.
    std::function<PresenterTweened*(engine::GameObject*, engine::Vector3 delta)> add;
    std::function<engine::Vector3(engine::Transform*)> read;
    std::function<void(engine::Transform*, engine::Vector3)> write;
};

TEST_F(PresenterTweenedTest, MoveAndScaleRunBetweenRestAndRestPlusDelta) {
    const std::vector<TransformCase> cases = {
        {"move",
         [](engine::GameObject* o, engine::Vector3 d) {
             auto* p = o->AddComponent<PresenterMove>();
             p->m_Delta = d;
             return static_cast<PresenterTweened*>(p);
         },
         [](engine::Transform* t) { return t->localPosition(); },
         [](engine::Transform* t, engine::Vector3 v) { t->SetLocalPosition(v); }},
        {"scale",
         [](engine::GameObject* o, engine::Vector3 d) {
             auto* p = o->AddComponent<PresenterScale>();
             p->m_Delta = d;
             return static_cast<PresenterTweened*>(p);
         },
         [](engine::Transform* t) { return t->localScale(); },
         [](engine::Transform* t, engine::Vector3 v) { t->SetLocalScale(v); }},
    };
    const engine::Vector3 rest{1.0f, 2.0f, 3.0f};
    // Gives (1.5, 1, 3) as the hidden value. Its third part equals the rest, which covers an axis
    // that should not move.
    const engine::Vector3 delta{0.5f, -1.0f, 0.0f};
    auto near = [](engine::Vector3 a, engine::Vector3 b) { return engine::Vector3::Distance(a, b) < 1e-4f; };
    for (const TransformCase& c : cases) {
        auto* object = engine::GameObject::Create(c.name);
        // The rest is written before the first Show, which captures it.
        c.write(object->transform(), rest);
        PresenterTweened* presenter = c.add(object, delta);

        presenter->Show(nullptr);
        EXPECT_TRUE(near(c.read(object->transform()), rest + delta)) << c.name;
        RunSeconds(0.6);
        EXPECT_TRUE(near(c.read(object->transform()), rest)) << c.name;
        presenter->Hide(nullptr);
        RunSeconds(0.3);
        EXPECT_TRUE(near(c.read(object->transform()), rest + delta)) << c.name;
        // Shown again from where it was hidden: it comes back to the first rest.
        presenter->Show(nullptr);
        RunSeconds(0.6);
        EXPECT_TRUE(near(c.read(object->transform()), rest)) << c.name;
    }
}

}  // namespace
