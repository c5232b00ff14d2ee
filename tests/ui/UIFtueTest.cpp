/*
 * Checks the tutorial overlay, which shows one panel for each step while a hand acts out the
 * gesture between two markers. Tests send steps straight to OnStepChanged, run time on and compare
 * the panels' alpha and the hand's place on the screen. The sample times are chosen to fall
 * between the phases of the animation, so a change to its timing means working them out again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gameplay/GameplayManager.h"
#include "render/Texture.h"
#include "render/ui/Image.h"
#include "ui/MenusWorld.h"
#include "ui/screens/UIFtue.h"

namespace {

using FtueStep = GameplayManager::FtueStep;

class UIFtueTest : public MenusWorld {
protected:
    void SetUp() override {
        MenusWorld::SetUp();
        ftue = BuildFtueOverlay(canvas);
        Tick();
    }

    // Calls the overlay's handler directly, with the step as the plain integer it takes.
    void Step(FtueStep step) { ftue->OnStepChanged(static_cast<int>(step)); }

    // The hand's container sits on the marker as the player sees it.
    void ExpectHandOn(const uikit::RectTransform* marker, const char* what) {
        engine::Vector2 hand = Centre(ftue->handContainer.get());
        engine::Vector2 target = Centre(marker);
        EXPECT_NEAR(hand.x, target.x, 0.5f) << what;
        EXPECT_NEAR(hand.y, target.y, 0.5f) << what;
    }

    std::vector<uikit::UIGroup*> Panels() const {
        return {ftue->drop.get(), ftue->rotateClockwise.get(), ftue->rotateClockwiseR.get(), ftue->flip.get()};
    }
    // A half-faded panel counts as visible, so a result of 1 also means that no other panel is
    // still fading.
    int VisiblePanels() const {
        int count = 0;
        for (uikit::UIGroup* panel : Panels()) count += panel->alpha > 0.0f ? 1 : 0;
        return count;
    }

    UIFtue* ftue = nullptr;
};

// The hand is drawn once a run, skipping the empty corners of its picture; the
// picture must come out as it always did, to the byte.
TEST_F(UIFtueTest, TheHandPictureIsTheOneItAlwaysWas) {
    auto* image = dynamic_cast<uikit::Image*>(ftue->handImage.get());
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->texture, nullptr);
    const std::vector<uint8_t>& pixels = image->texture->pixels();
    ASSERT_EQ(image->texture->width(), 192);
    // Four bytes for each pixel.
    ASSERT_EQ(pixels.size(), 192u * 192u * 4u);
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (uint8_t byte : pixels) hash = (hash ^ byte) * 1099511628211ull;
    // The hash covers the pixel bytes in order, so a deliberate change to the drawing needs a new
    // value here.
    EXPECT_EQ(hash, 7015747944925026222ull);
}

TEST_F(UIFtueTest, DropShowsItsPanelAndLoopsTheHandBetweenItsMarkers) {
    EXPECT_EQ(VisiblePanels(), 0);
    Step(FtueStep::Drop);
    // The samples fall at 0.35, 1.0, 1.55, 2.1 and 3.55 s. The press ends at 0.9, the move runs
    // from 1.0 to 1.5 and the 2 s loop then starts over, so 3.55 is the same point of the second
    // loop as 1.55 in the first.
    RunSeconds(0.35);
    EXPECT_FLOAT_EQ(ftue->drop->alpha, 1.0f);
    EXPECT_EQ(VisiblePanels(), 1);
    // One loop: 0.5 s wait, 0.4 s press, 0.1 s, 0.5 s move, 0.2 s, 0.3 s lift.
    ExpectHandOn(ftue->dropStart.get(), "waiting at the start");
    EXPECT_FLOAT_EQ(ftue->handImage->color.a, 0.0f);
    RunSeconds(0.65);
    EXPECT_FLOAT_EQ(ftue->handImage->color.a, 1.0f);
    ExpectHandOn(ftue->dropStart.get(), "pressed at the start");
    RunSeconds(0.55);
    ExpectHandOn(ftue->dropEnd.get(), "at the end");
    RunSeconds(0.55);
    ExpectHandOn(ftue->dropStart.get(), "back at the start for the next loop");
    RunSeconds(1.45);
    ExpectHandOn(ftue->dropEnd.get(), "at the end again");
}

TEST_F(UIFtueTest, EachStepSwitchesPanelAndGesture) {
    struct Case {
        FtueStep step;
        uikit::UIGroup* panel;
        uikit::RectTransform* start;
        uikit::RectTransform* end;
    };
    const std::vector<Case> cases = {
        {FtueStep::RotateClockwise, ftue->rotateClockwise.get(), ftue->rotateClockwiseStart.get(), ftue->rotateClockwiseEnd.get()},
        {FtueStep::RotateClockwiseR, ftue->rotateClockwiseR.get(), ftue->rotateClockwiseRStart.get(), ftue->rotateClockwiseREnd.get()},
        {FtueStep::Flip, ftue->flip.get(), ftue->flipStart.get(), ftue->flipEnd.get()},
    };
    // Long enough for the first panel to be fully shown, so that the first case starts from a
    // settled state.
    Step(FtueStep::Drop);
    RunSeconds(2.0);
    uikit::UIGroup* previous = ftue->drop.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        Step(c.step);
        // The shown panel stays half a second, fades out, then the new one fades in.
        RunSeconds(0.45);
        EXPECT_FLOAT_EQ(previous->alpha, 1.0f);
        EXPECT_FLOAT_EQ(c.panel->alpha, 0.0f);
        // The hand faded out over 0.2 s and its gesture began on the new markers.
        EXPECT_FLOAT_EQ(ftue->handImage->color.a, 0.0f);
        ExpectHandOn(c.start, "start marker");
        RunSeconds(0.6);
        EXPECT_FLOAT_EQ(previous->alpha, 0.0f);
        EXPECT_FLOAT_EQ(c.panel->alpha, 1.0f);
        EXPECT_EQ(ftue->activeCanvasGroup.get(), c.panel);
        // 1.8 s after the step. Less the 0.2 s fade, that is 1.6 s into a loop timed like Drop's:
        // after the move ends at 1.5 and before the lift begins at 1.7.
        RunSeconds(0.75);
        ExpectHandOn(c.end, "end marker");
        // The next case must see this panel stay and then fade out.
        previous = c.panel;
    }
}

TEST_F(UIFtueTest, QuickStepsLeaveOnePanelShown) {
    Step(FtueStep::Drop);
    // Each step follows after 0.1 s, well inside the half second for which a shown panel stays, so
    // it interrupts a switch that is not finished. Only the last step may win.
    RunSeconds(0.1);
    Step(FtueStep::RotateClockwise);
    RunSeconds(0.1);
    Step(FtueStep::RotateClockwiseR);
    RunSeconds(0.1);
    Step(FtueStep::Flip);
    RunSeconds(2.0);
    EXPECT_EQ(VisiblePanels(), 1);
    EXPECT_FLOAT_EQ(ftue->flip->alpha, 1.0f);
    EXPECT_EQ(ftue->activeCanvasGroup.get(), ftue->flip.get());
}

TEST_F(UIFtueTest, CompletedPutsTheOverlayAwayAndNeverTakesThePointer) {
    Step(FtueStep::Drop);
    RunSeconds(1.0);
    EXPECT_FALSE(uikit::UIGroup::AllowsRaycasts(ftue->handImage->gameObject()));
    // No time is run after this step: the overlay must go at once and take its hand sequence with
    // it, so that nothing keeps animating a hidden object.
    Step(FtueStep::Completed);
    EXPECT_FALSE(ftue->gameObject()->activeSelf());
    EXPECT_FALSE(ftue->handSeq.IsActive());
}

}  // namespace
