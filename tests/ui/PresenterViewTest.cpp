/*
 * Checks how a view and its presenter share the work of showing and hiding. A recording view
 * writes its hooks into the fixture's `calls` list, and the tests compare that list right after a
 * call and again after simulated time, which separates what happens at once from what waits for a
 * tween. The last test drives a particle presenter directly, with plain recorded callbacks in
 * place of a view.
 */
#include <gmock/gmock.h>

#include "engine/GameObject.h"
#include "render/scene/ParticleEmitter.h"
#include "render/ui/RectTransform.h"
#include "render/ui/UIGroup.h"
#include "ui/presenters/PresenterDefault.h"
#include "ui/presenters/PresenterFadeCanvasGroup.h"
#include "ui/presenters/PresenterParticles.h"
#include "ui/presenters/UIView.h"
#include "ui/PresenterWorld.h"

using namespace Zentro::UIKit;
using ::testing::ElementsAre;

namespace {

class RecordingView : public UIView {
public:
    std::vector<std::string>* calls = nullptr;

protected:
    void OnShow() override { Note("OnShow"); }
    void OnHide() override { Note("OnHide"); }
    void OnShown() override { Note("OnShown"); }
    // Records the active state at the moment of the hook, which pins the order: the view hears
    // that it is hidden first and its object is deactivated afterwards.
    void OnHidden() override { Note(gameObject()->activeSelf() ? "OnHidden while active" : "OnHidden while inactive"); }

private:
    void Note(const std::string& what) { calls->push_back(what); }
};

class PresenterViewTest : public PresenterWorld {
protected:
    RecordingView* MakeView(bool withFade) {
        auto* object = engine::GameObject::Create("View");
        object->AddComponent<uikit::RectTransform>();
        if (withFade) {
            object->AddComponent<uikit::UIGroup>();
            object->AddComponent<PresenterFadeCanvasGroup>();
        }
        auto* view = object->AddComponent<RecordingView>();
        // Must be set before the first Show or Hide, because Note dereferences the pointer without
        // a check.
        view->calls = &calls;
        // Starts inactive, so a later check for an active object proves that Show activated it.
        object->SetActive(false);
        return view;
    }
};

TEST_F(PresenterViewTest, ViewUsesThePresenterOnItsObjectAndDeactivatesOnceHidden) {
    RecordingView* view = MakeView(true);
    view->Show();
    EXPECT_TRUE(view->gameObject()->activeSelf());
    EXPECT_THAT(calls, ElementsAre("OnShow"));
    RunSeconds(0.55);
    EXPECT_THAT(calls, ElementsAre("OnShow", "OnShown"));

    view->Hide();
    EXPECT_THAT(calls, ElementsAre("OnShow", "OnShown", "OnHide"));
    EXPECT_TRUE(view->gameObject()->activeSelf());
    // The object stays active while the fade out runs; 0.25 s is enough for it to end, and the
    // deactivation comes with that end.
    RunSeconds(0.25);
    EXPECT_THAT(calls, ElementsAre("OnShow", "OnShown", "OnHide", "OnHidden while active"));
    EXPECT_FALSE(view->gameObject()->activeSelf());
}

TEST_F(PresenterViewTest, ViewWithoutPresenterShowsAndHidesAtOnce) {
    RecordingView* view = MakeView(false);
    view->Show();
    EXPECT_THAT(calls, ElementsAre("OnShow", "OnShown"));
    view->Hide();
    EXPECT_THAT(calls, ElementsAre("OnShow", "OnShown", "OnHide", "OnHidden while active"));
    EXPECT_FALSE(view->gameObject()->activeSelf());
}

TEST_F(PresenterViewTest, GivenPresenterWinsOverTheOneOnTheObject) {
    RecordingView* view = MakeView(true);
    // The object also carries the fade presenter, which would leave only OnShow in the list at
    // this point. OnShown arriving without a frame run shows that the assigned presenter was used.
    view->m_Presenter = std::make_shared<PresenterDefault>();
    view->Show();
    EXPECT_THAT(calls, ElementsAre("OnShow", "OnShown"));
}

TEST_F(PresenterViewTest, ViewDestroyedWhileHidingIsNotCalledBack) {
    RecordingView* view = MakeView(true);
    view->Show();
    RunSeconds(0.55);
    view->Hide();
    // Destroys the view component in the middle of its fade out. The list belongs to the fixture
    // and outlives the view, so a late OnHidden would still show up in it after 0.5 s.
    engine::Destroy(view);
    RunSeconds(0.5);
    EXPECT_THAT(calls, ElementsAre("OnShow", "OnShown", "OnHide"));
}

TEST_F(PresenterViewTest, ParticlesBurstAfterTheirDelayAndHideWithoutCallingBack) {
    auto* object = engine::GameObject::Create("Sparks");
    auto* emitter = object->AddComponent<render::ParticleEmitter>();
    auto* presenter = object->AddComponent<PresenterParticles>();
    presenter->amountMin = 3;
    presenter->amountMax = 5;
    presenter->delay = 0.2f;

    // The shown callback comes at once and does not wait for the burst; the presenter stays in
    // progress with no particle alive until the 0.2 s delay is over.
    presenter->Show(Record("shown"));
    EXPECT_THAT(calls, ElementsAre("shown"));
    EXPECT_TRUE(presenter->inProgress());
    EXPECT_EQ(emitter->particles()->aliveCount(), 0u);
    RunSeconds(0.25);
    EXPECT_GE(emitter->particles()->aliveCount(), 3u);
    EXPECT_LE(emitter->particles()->aliveCount(), 5u);

    presenter->Hide(Record("hidden"));
    EXPECT_FALSE(object->activeSelf());
    RunSeconds(0.5);
    EXPECT_THAT(calls, ElementsAre("shown"));
}

}  // namespace
