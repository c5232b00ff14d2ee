/*
 * Checks how PresenterParallel runs several fades as one, staying busy until the last live entry
 * is done and then calling back once. The fixture gives it a fast and a slow fade, together with
 * list entries that are null or destroyed. Tests start Show or Hide with a recording callback,
 * step through frames and read the recorded names. Much of the timing rests on one difference: the
 * callback of Hide comes in the finishing frame, that of Show a frame later.
 */
#include <gmock/gmock.h>

#include "engine/GameObject.h"
#include "render/ui/RectTransform.h"
#include "render/ui/UIGroup.h"
#include "ui/presenters/PresenterFadeCanvasGroup.h"
#include "ui/presenters/PresenterParallel.h"
#include "ui/PresenterWorld.h"

using namespace Zentro::UIKit;
using ::testing::ElementsAre;

namespace {

class PresenterParallelTest : public PresenterWorld {
protected:
    void SetUp() override {
        PresenterWorld::SetUp();
        auto* object = engine::GameObject::Create("Screen");
        parallel = object->AddComponent<PresenterParallel>();
        // The two entries differ in length so that a test can stop between them: 0.4 s into a show
        // the fast one (0.3 s) is done and the slow one (0.6 s) is not.
        fast = AddEntry(object, 0.3f, 0.1f);
        slow = AddEntry(object, 0.6f, 0.3f);
        // Empty and destroyed entries are skipped.
        parallel->m_Presenters.push_back(nullptr);
        auto* gone = AddEntry(object, 5.0f, 5.0f);
        // Destroyed only after joining the list, so the list keeps a slot whose object is gone.
        engine::DestroyImmediate(gone->gameObject());
    }

    PresenterFadeCanvasGroup* AddEntry(engine::GameObject* screen, float timeShow, float timeHide) {
        auto* child = engine::GameObject::Create("Part", screen->transform());
        child->AddComponent<uikit::RectTransform>();
        // The fade needs a group to act on; without one it would answer at once and take no time.
        child->AddComponent<uikit::UIGroup>();
        auto* presenter = child->AddComponent<PresenterFadeCanvasGroup>();
        presenter->m_TimeShow = timeShow;
        presenter->m_TimeHide = timeHide;
        parallel->m_Presenters.push_back(presenter);
        return presenter;
    }

    // Ticks one frame at a time until the parallel presenter is no longer busy; the
    // number of frames ticked.
    int TickUntilSettled(int limit = 200) {
        for (int frame = 1; frame <= limit; ++frame) {
            Tick();
            if (!parallel->inProgress()) return frame;
        }
        // Running out of frames gives -1, so the callers' ASSERT_GT against 0 fails instead of the
        // loop going on for ever.
        return -1;
    }

    PresenterParallel* parallel = nullptr;
    PresenterFadeCanvasGroup* fast = nullptr;
    PresenterFadeCanvasGroup* slow = nullptr;
};

TEST_F(PresenterParallelTest, ShowCallsBackOnceTwoFrameEndsAfterTheLastEntry) {
    parallel->Show(Record("shown"));
    EXPECT_TRUE(parallel->inProgress());
    RunSeconds(0.4);
    EXPECT_FALSE(fast->inProgress());
    EXPECT_TRUE(parallel->inProgress());

    ASSERT_GT(TickUntilSettled(), 0);
    EXPECT_FALSE(slow->inProgress());
    // The frame the last entry finished in has ended once; the callback waits for
    // the next frame's end.
    EXPECT_TRUE(calls.empty());
    Tick();
    EXPECT_THAT(calls, ElementsAre("shown"));
    // A further second shows that the callback is not repeated.
    RunSeconds(1.0);
    EXPECT_THAT(calls, ElementsAre("shown"));
}

TEST_F(PresenterParallelTest, HideCallsBackInTheFrameTheLastEntryFinishes) {
    parallel->Hide(Record("hidden"));
    // Falls between the two hide times of 0.1 s and 0.3 s, so one entry is done and the whole must
    // still be waiting.
    RunSeconds(0.15);
    EXPECT_TRUE(calls.empty());
    ASSERT_GT(TickUntilSettled(), 0);
    EXPECT_THAT(calls, ElementsAre("hidden"));
}

TEST_F(PresenterParallelTest, HideDuringShowRunsOnlyTheHideCallback) {
    parallel->Show(Record("shown"));
    RunSeconds(0.2);
    parallel->Hide(Record("hidden"));
    // Long enough for the abandoned show to have ended too, so a callback left over from it would
    // have been recorded.
    RunSeconds(2.0);
    EXPECT_THAT(calls, ElementsAre("hidden"));
}

TEST_F(PresenterParallelTest, HideBeforeTheDeferredShowCallbackCancelsIt) {
    parallel->Show(Record("shown"));
    ASSERT_GT(TickUntilSettled(), 0);
    // The fades are over but the show callback is still waiting for the next frame's end; hiding
    // in that gap has to drop it.
    parallel->Hide(Record("hidden"));
    RunSeconds(1.0);
    EXPECT_THAT(calls, ElementsAre("hidden"));
}

TEST_F(PresenterParallelTest, BreakForwardsToEveryEntry) {
    parallel->Show(Record("shown"));
    RunSeconds(0.1);
    parallel->Break(true);
    EXPECT_FALSE(fast->inProgress());
    EXPECT_FALSE(slow->inProgress());
    EXPECT_FALSE(parallel->inProgress());
    // Completing by Break clears the busy state at once, and these frames leave time for the
    // deferred show callback to arrive.
    RunFrames(2);
    EXPECT_THAT(calls, ElementsAre("shown"));

    calls.clear();
    parallel->Show(Record("again"));
    RunSeconds(0.1);
    // Stopping without completing drops the callback altogether, as the second of waiting below
    // confirms.
    parallel->Break(false);
    EXPECT_FALSE(slow->inProgress());
    RunSeconds(1.0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(PresenterParallelTest, DeactivatingClearsBusyButTheDeferredCallbackStillArrives) {
    parallel->Show(Record("shown"));
    RunSeconds(0.2);
    parallel->gameObject()->SetActive(false);
    EXPECT_FALSE(parallel->inProgress());

    parallel->gameObject()->SetActive(true);
    parallel->Show(Record("shown"));
    ASSERT_GT(TickUntilSettled(), 0);
    // Now only the callback is outstanding, and deactivating does not cancel it. Both shows record
    // the same name, so the single entry expected below also means that the show interrupted
    // earlier never called back.
    parallel->gameObject()->SetActive(false);
    RunFrames(2);
    EXPECT_THAT(calls, ElementsAre("shown"));
}

TEST_F(PresenterParallelTest, EntryFinishingAtOnceDoesNotEndTheWholeEarly) {
    // A fade with no group to fade answers at once.
    auto* instant = Make<PresenterFadeCanvasGroup>("Instant");
    // Placed first so that it finishes inside Hide, before the later entries have started. If the
    // whole counted only the entries started so far, it would call back at this point.
    parallel->m_Presenters.insert(parallel->m_Presenters.begin(), instant);
    parallel->Hide(Record("hidden"));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(parallel->inProgress());
    ASSERT_GT(TickUntilSettled(), 0);
    EXPECT_THAT(calls, ElementsAre("hidden"));
}

TEST_F(PresenterParallelTest, NoLiveEntryCompletesAtOnce) {
    auto* lonely = Make<PresenterParallel>("Lonely");
    lonely->m_Presenters.push_back(nullptr);
    // With nothing to wait for, the callback runs inside the call and no frame is needed.
    lonely->Hide(Record("hidden"));
    EXPECT_THAT(calls, ElementsAre("hidden"));
    EXPECT_FALSE(lonely->inProgress());
}

}  // namespace
